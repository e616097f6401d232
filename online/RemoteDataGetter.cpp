#include "online/RemoteDataGetter.h"

#include <cassert>
#include <memory>

#include "platform/net/WebRequest.h"
#include "platform/services/Log.h"

namespace {

// The address without its query, which carries the player's values.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

} // namespace

void RemoteDataGetter::Get(std::string url, int requestId, AnswerReceiver answerResiver)
{
    assert(answerResiver && "RemoteDataGetter::Get needs a receiver for the answer");
    StartRoutine(GetRequest(std::move(url), requestId, std::move(answerResiver)), "GetRequest");
}

Engine::Routine RemoteDataGetter::GetRequest(std::string url, int requestId, AnswerReceiver answerResiver)
{
    // Owned by the routine's frame: released when the routine ends, also when the receiver throws or
    // the routine is stopped.
    const std::unique_ptr<Engine::WebRequest> request = Engine::WebRequest::Get(url);
    request->SendWebRequest();
    co_await Engine::WaitUntil([&request] { return request->IsDone(); });

    if (request->Result() == Engine::WebRequestResult::Success) {
        Engine::Log::Info(request->Text());
        if (answerResiver)
            answerResiver(true, request->Text(), requestId);
    } else {
        Engine::Log::Info("RemoteDataGetter: request " + std::to_string(requestId) + " to " + WithoutQuery(url) +
                          " failed: " + request->Error());
        if (answerResiver)
            answerResiver(false, std::string(), requestId);
    }
}
