/*
 * Opens the PostgreSQL client library at run time and fills a table of function pointers from it.
 * The first call of Get runs Load, whose outcome, table or error text, is kept for the life of the
 * process. Later calls reuse that outcome, so a failed load is reported again but not tried again.
 */
#include "server/PostgresLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

struct Loaded {
    PostgresLibrary library;
    std::string error; // why it did not load; empty when it did
};

Loaded Load()
{
    Loaded loaded;
    // RTLD_NOW makes a library with unresolved functions fail here, not in the middle of a later
    // call. The handle is not closed, since the pointers taken below lead into the library.
    void* handle = ::dlopen(PostgresLibrary::Library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        loaded.error = std::string("PostgreSQL: the client library ") + PostgresLibrary::Library +
                       " cannot be loaded: " + (why ? why : "unknown error");
        return loaded;
    }
    PostgresLibrary& library = loaded.library;
    std::string missing;
    // The target type comes from the member itself. Absent names are gathered, so one error lists
    // them all, as in "lacks PQenterPipelineMode, PQpipelineSync".
    auto take = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
        if (!function)
            missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    // A member added to the header needs its line here too: without one it stays null and is not
    // reported as missing.
    take(library.PQclear, "PQclear");
    take(library.PQconnectdb, "PQconnectdb");
    take(library.PQconnectPoll, "PQconnectPoll");
    take(library.PQconnectStart, "PQconnectStart");
    take(library.PQconsumeInput, "PQconsumeInput");
    take(library.PQenterPipelineMode, "PQenterPipelineMode");
    take(library.PQflush, "PQflush");
    take(library.PQisBusy, "PQisBusy");
    take(library.PQpipelineSync, "PQpipelineSync");
    take(library.PQsendPrepare, "PQsendPrepare");
    take(library.PQsendQueryParams, "PQsendQueryParams");
    take(library.PQsendQueryPrepared, "PQsendQueryPrepared");
    take(library.PQsetnonblocking, "PQsetnonblocking");
    take(library.PQsocket, "PQsocket");
    take(library.PQerrorMessage, "PQerrorMessage");
    take(library.PQexec, "PQexec");
    take(library.PQexecPrepared, "PQexecPrepared");
    take(library.PQfinish, "PQfinish");
    take(library.PQgetResult, "PQgetResult");
    take(library.PQgetlength, "PQgetlength");
    take(library.PQgetvalue, "PQgetvalue");
    take(library.PQntuples, "PQntuples");
    take(library.PQprepare, "PQprepare");
    take(library.PQputCopyData, "PQputCopyData");
    take(library.PQputCopyEnd, "PQputCopyEnd");
    take(library.PQresultErrorField, "PQresultErrorField");
    take(library.PQresultStatus, "PQresultStatus");
    take(library.PQsetNoticeProcessor, "PQsetNoticeProcessor");
    take(library.PQstatus, "PQstatus");
    take(library.PQtransactionStatus, "PQtransactionStatus");
    if (!missing.empty())
        loaded.error = std::string("PostgreSQL: the client library ") + PostgresLibrary::Library + " lacks " + missing;
    return loaded;
}

} // namespace

const PostgresLibrary& PostgresLibrary::Get()
{
    // Initialized once even when several threads arrive together; the others wait for it.
    static const Loaded loaded = Load();
    if (!loaded.error.empty())
        throw std::runtime_error(loaded.error);
    return loaded.library;
}
