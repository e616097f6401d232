#include "online/RemoteDataGetter.h"

#include <cassert>
#include <memory>

#include "platform/net/WebRequest.h"
#include "platform/services/Log.h"

namespace {

// The address without its query, which carries the player's values.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

constexpr std::size_t LoggedBodyBytes = 64;

// What the log keeps of a body: its length and its first bytes, quoted, with everything but printable
// ASCII escaped, so a server can neither flood the log nor write lines, escape sequences or NUL bytes
// into it.
std::string BodySummary(const std::string& body)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string summary = std::to_string(body.size()) + " bytes: \"";
    for (const char c : std::string_view(body).substr(0, LoggedBodyBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            summary += '\\';
            summary += c;
        } else if (c == '\n') {
            summary += "\\n";
        } else if (c == '\r') {
            summary += "\\r";
        } else if (c == '\t') {
            summary += "\\t";
        } else if (byte < 0x20 || byte > 0x7E) {
            summary += "\\x";
            summary += Hex[byte >> 4];
            summary += Hex[byte & 0xF];
        } else {
            summary += c;
        }
    }
    summary += '"';
    if (body.size() > LoggedBodyBytes)
        summary += "...";
    return summary;
}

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
        Engine::Log::Info("RemoteDataGetter: request " + std::to_string(requestId) + " to " + WithoutQuery(url) +
                          " answered " + BodySummary(request->Text()));
        if (answerResiver)
            answerResiver(true, request->Text(), requestId);
    } else {
        Engine::Log::Info("RemoteDataGetter: request " + std::to_string(requestId) + " to " + WithoutQuery(url) +
                          " failed: " + request->Error());
        if (answerResiver)
            answerResiver(false, std::string(), requestId);
    }
}
