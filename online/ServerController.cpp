/*
 * Builds the addresses of the records and time requests from the settings and the player record,
 * and hands them to the RemoteDataGetter. A records request passes the caller's callback straight
 * on, so this code never sees the answer. The time request keeps its two callbacks in the
 * controller instead, and onGetTime picks one after parsing the body. Both kinds of address start
 * at ServerRoot, which prefers the configured root and falls back to the registered starter.
 */
#include "online/ServerController.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "data/PlayerData.h"
#include "online/SHA1Tool.h"
#include "platform/net/WebRequest.h"
#include "platform/services/Log.h"
#include "platform/services/ProcessState.h"
#include "platform/services/Settings.h"
#include "platform/text/Localization.h"

namespace {

// The registered function empties the starter; after that ServerRoot finds no local server until
// SetLocalServer is called again.
std::function<std::string()>& LocalServer()
{
    static std::function<std::string()> starter;
    static const Engine::ProcessState::Registration registration{"ServerController local server", [] { starter = nullptr; }};
    return starter;
}

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A 32-bit signed decimal integer with optional white space around it and an optional sign.
std::optional<std::int32_t> ParseInt32(const std::string& text)
{
    // The range [begin, end) shrinks from both sides to the bare number, so " 42\n" is read as
    // "42".
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    // Rejects an empty or blank answer and a lone sign, which would otherwise be read as 0.
    if (begin == end)
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // The bound is one above the largest int32 because the sign is applied later: 2147483648
        // must pass here for "-2147483648" to be accepted. Stopping at once also keeps the 64-bit
        // value from overflowing on a long run of digits.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Catches the one value the loop lets through too high: "2147483648" without a minus sign.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

void ServerController::SetLocalServer(std::function<std::string()> starter) { LocalServer() = std::move(starter); }

bool ServerController::UsesLocalServer() { return Engine::Settings::Get("RecordsServerRoot").empty(); }

// The starter is called again for each address built while the setting is empty. An empty root is
// returned without a slash, after a warning.
std::string ServerController::ServerRoot()
{
    std::string root = Engine::Settings::Get("RecordsServerRoot");
    if (root.empty() && LocalServer())
        root = LocalServer()();
    if (root.empty()) {
        Engine::Log::Warning("ServerController: no records server root is set and no local records server runs");
        return root;
    }
    // The callers append their path without a leading slash, so a root configured with or without
    // one gives the same address.
    if (root.back() != '/')
        root.push_back('/');
    return root;
}

std::string ServerController::baseUrl() { return ServerRoot() + "wp-content/records/"; }
std::string ServerController::TimeUrl() { return ServerRoot() + "time/"; }

// The stored language is an index into LanguageCodes, so the enumeration and that table must keep
// the same order.
std::string ServerController::GameType()
{
    const auto value = static_cast<int>(PlayerData::Localization());
    if (value >= 0 && value < static_cast<int>(Engine::Localization::LanguageCodes.size()))
        return std::string(Engine::Localization::LanguageCodes[static_cast<std::size_t>(value)]);
    return std::to_string(value); // a stored value outside the enumeration is sent as its number
}

std::string ServerController::Signature(const std::string& scoreText)
{
    return SHA1Tool::GetHash({getGameName(), scoreText, scoreText, PlayerData::UserId()});
}

std::string ServerController::GetRecordsUrl(int score)
{
    const std::string s = std::to_string(score);
    return baseUrl() + "index.php?getrecords=1&userid=" + PlayerData::UserId() +
           "&username=" + Engine::WebRequest::EscapeURL(PlayerData::Name()) + "&gamename=" + getGameName() +
           "&hash=" + Signature(s) + "&gametype=" + GameType();
}

std::string ServerController::GetPlaceUrl(int score)
{
    return baseUrl() + "index.php?getplace=1&record=" + std::to_string(score) + "&gamename=" + getGameName() +
           "&gametype=" + GameType();
}

std::string ServerController::StoreRecordUrl(int score)
{
    // One text serves for the hash, the record and the description, so the signature covers
    // exactly what is sent: a score of 120 signs "120" twice and sends record=120 and
    // description=120.
    const std::string s = std::to_string(score);
    return baseUrl() + "index.php?storerecord=1&userid=" + PlayerData::UserId() +
           "&username=" + Engine::WebRequest::EscapeURL(PlayerData::Name()) + "&gamename=" + getGameName() +
           "&gametype=" + GameType() + "&hash=" + Signature(s) + "&record=" + s + "&description=" + s;
}

void ServerController::GetRecords(int score, RemoteDataGetter::AnswerReceiver requestCallback)
{
    RemoteDataGetter::Instance().Get(GetRecordsUrl(score), 0, std::move(requestCallback));
}

void ServerController::GetPlace(int score, RemoteDataGetter::AnswerReceiver requestCallback)
{
    RemoteDataGetter::Instance().Get(GetPlaceUrl(score), 0, std::move(requestCallback));
}

void ServerController::StoreRecord(int score, RemoteDataGetter::AnswerReceiver requestCallback)
{
    RemoteDataGetter::Instance().Get(StoreRecordUrl(score), 0, std::move(requestCallback));
}

void ServerController::GetTime(TimeAction action, std::function<void()> noConnectionAction)
{
    Action_OnGetTime = std::move(action);
    Action_OnGetTimeNoConnection = std::move(noConnectionAction);
    // The answer comes on a later frame, when the controller may be gone; the handle then yields
    // null and the answer is dropped.
    const Engine::Handle<ServerController> self(this);
    RemoteDataGetter::Instance().Get(TimeUrl(), 0, [self](bool hasConnection, const std::string& answer, int id) {
        if (ServerController* controller = self.Get())
            controller->onGetTime(hasConnection, answer, id);
    });
}

void ServerController::onGetTime(bool hasConnection, const std::string& answer, int)
{
    if (!hasConnection) {
        // Copies: a callback may call GetTime again, which replaces the stored ones.
        if (const auto noConnection = Action_OnGetTimeNoConnection)
            noConnection();
        return;
    }
    const auto seconds = ParseInt32(answer);
    if (!seconds)
        return;
    // The answer counts seconds from the start of 1970, so 86400 becomes midnight on 2 January
    // 1970.
    const DateTime time = DateTime(std::chrono::seconds(0)) + std::chrono::seconds(*seconds);
    if (const auto action = Action_OnGetTime)
        action(time);
}
