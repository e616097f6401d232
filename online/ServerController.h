#pragma once
// The client of the online records server. Each request is one GET through the RemoteDataGetter
// (request number 0) and returns at once; the answer reaches the caller's callback on a later frame:
//
//   ServerController::Instance().StoreRecord(PlayerData::MaxDaysPerGameCount(), onTable);
//
// The server root is the setting "RecordsServerRoot" (or its environment variable). When it is empty
// the root of the local server is used: SetLocalServer gives a starter that the first request calls,
// which starts a records server on this machine and returns its root ("" when it could not).
// The records requests go to root + "wp-content/records/", the time request to root + "time/".

#include <chrono>
#include <functional>
#include <string>

#include "core/MultiSceneSingletonGameObject.h"
#include "online/RemoteDataGetter.h"

class ServerController : public CORE::MultiSceneSingletonGameObject<ServerController> {
public:
    // The server's time: a date and time with no time zone of its own.
    using DateTime = std::chrono::local_seconds;
    using TimeAction = std::function<void(DateTime)>;

    void GetRecords(int score, RemoteDataGetter::AnswerReceiver requestCallback);
    void GetPlace(int score, RemoteDataGetter::AnswerReceiver requestCallback);
    // On success the answer is the records table (XML).
    void StoreRecord(int score, RemoteDataGetter::AnswerReceiver requestCallback);
    // `action` hears the server time; `noConnectionAction` a failed request; an answer that is not an
    // integer calls neither. Each call replaces the callbacks of the one before.
    void GetTime(TimeAction action, std::function<void()> noConnectionAction);

    static std::string getGameName() { return "quorvane"; }

    // The request addresses as sent, from the settings and the player record at the time of the call.
    static std::string baseUrl();
    static std::string TimeUrl();
    static std::string GetRecordsUrl(int score);
    static std::string GetPlaceUrl(int score);
    static std::string StoreRecordUrl(int score);

    // The starter of the local records server, used while no server root is configured; an empty
    // function removes it.
    static void SetLocalServer(std::function<std::string()> starter);
    // True while no server root is configured: the table then holds only this computer's players.
    static bool UsesLocalServer();

private:
    static std::string ServerRoot();
    static std::string GameType();
    static std::string Signature(const std::string& scoreText);

    void onGetTime(bool hasConnection, const std::string& answer, int id);

    TimeAction Action_OnGetTime;
    std::function<void()> Action_OnGetTimeNoConnection;
};
