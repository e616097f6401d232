#pragma once
// The one place where the game talks HTTP: Get starts a GET as a routine of this long-lived service and
// returns at once; the receiver hears (true, body, id) on success or (false, "", id) on any failure —
// no connection, a time-out, an HTTP error status, an answer too large to take in. It is called exactly
// once per Get, on a later frame, in the order the requests complete. Several requests may run at once.
// The body is handed on exactly as received; the log gets only its length and an escaped beginning.

#include <functional>
#include <string>

#include "core/MultiSceneSingletonGameObject.h"
#include "platform/routines/Routine.h"

class RemoteDataGetter : public CORE::MultiSceneSingletonGameObject<RemoteDataGetter> {
public:
    using AnswerReceiver = std::function<void(bool hasConnection, const std::string& answer, int id)>;

    void Get(std::string url, int requestId, AnswerReceiver answerResiver);

private:
    Engine::Routine GetRequest(std::string url, int requestId, AnswerReceiver answerResiver);
};
