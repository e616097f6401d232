#pragma once
// libpq, loaded when the first PostgreSQL connection is made rather than at process start: with its
// Kerberos, LDAP and TLS dependencies it is a good part of what a start loads, and the game (which
// embeds the records server) and a server on SQLite never need it. Only its header is used at build
// time. The members carry the functions' own names, so calls read as libpq's: Get().PQexec(...).

#include <libpq-fe.h>

struct PostgresLibrary {
    static constexpr const char* Library = "libpq.so.5";

    // Loads the library on the first call. std::runtime_error, naming the library and the reason,
    // when it cannot be loaded or lacks a function.
    static const PostgresLibrary& Get();

    decltype(&::PQclear) PQclear = nullptr;
    decltype(&::PQconnectdb) PQconnectdb = nullptr;
    decltype(&::PQconnectPoll) PQconnectPoll = nullptr;
    decltype(&::PQconnectStart) PQconnectStart = nullptr;
    decltype(&::PQconsumeInput) PQconsumeInput = nullptr;
    decltype(&::PQenterPipelineMode) PQenterPipelineMode = nullptr;
    decltype(&::PQflush) PQflush = nullptr;
    decltype(&::PQisBusy) PQisBusy = nullptr;
    decltype(&::PQpipelineSync) PQpipelineSync = nullptr;
    decltype(&::PQsendPrepare) PQsendPrepare = nullptr;
    decltype(&::PQsendQueryParams) PQsendQueryParams = nullptr;
    decltype(&::PQsendQueryPrepared) PQsendQueryPrepared = nullptr;
    decltype(&::PQsetnonblocking) PQsetnonblocking = nullptr;
    decltype(&::PQsocket) PQsocket = nullptr;
    decltype(&::PQerrorMessage) PQerrorMessage = nullptr;
    decltype(&::PQexec) PQexec = nullptr;
    decltype(&::PQexecPrepared) PQexecPrepared = nullptr;
    decltype(&::PQfinish) PQfinish = nullptr;
    decltype(&::PQgetResult) PQgetResult = nullptr;
    decltype(&::PQgetlength) PQgetlength = nullptr;
    decltype(&::PQgetvalue) PQgetvalue = nullptr;
    decltype(&::PQntuples) PQntuples = nullptr;
    decltype(&::PQprepare) PQprepare = nullptr;
    decltype(&::PQputCopyData) PQputCopyData = nullptr;
    decltype(&::PQputCopyEnd) PQputCopyEnd = nullptr;
    decltype(&::PQresultErrorField) PQresultErrorField = nullptr;
    decltype(&::PQresultStatus) PQresultStatus = nullptr;
    decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor = nullptr;
    decltype(&::PQstatus) PQstatus = nullptr;
    decltype(&::PQtransactionStatus) PQtransactionStatus = nullptr;
};
