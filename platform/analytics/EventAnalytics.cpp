/*
 * Turns analytics calls into journal entries and answers dependency checks from a setting. Checks
 * wait in a queue that a Network-stage frame callback empties; the callback is connected only
 * while checks are waiting. Events, user ids and user properties pass the collection switch before
 * they are written. Queue, switch, user id and callback connection live in one static state that
 * the registered reset replaces as a whole.
 */
#include "platform/analytics/EventAnalytics.h"

#include <array>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsJournal.h"
#include "platform/objects/World.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/time/Time.h"
#include "platform/services/ProcessState.h"

namespace Engine::EventAnalytics {
namespace {

// Read in both directions: Name goes from status to text, ConfiguredStatus from text to status. A
// new status needs a row here, or Name reports it as "UnavailableOther" and the setting cannot
// select it.
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> StatusNames = {{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

struct PendingCheck {
    std::uint64_t askedInFrame = 0;
    std::function<void(DependencyStatus)> answer;
};

struct SdkState {
    bool collectionEnabled = true;
    std::string userId;
    std::vector<PendingCheck> pending;
    ScopedConnection frameCallback;
};

SdkState& State()
{
    static SdkState state;
    // The fresh state's empty connection takes the place of the old one, removing its callback.
    static const ProcessState::Registration registration{"EventAnalytics", ProcessState::Scope::World,
                                                         [] { state = SdkState{}; }};
    return state;
}

// Called for each answer, so a setting changed between the question and the answer counts. The
// name must match exactly, including case; an unknown one gives a warning every time.
DependencyStatus ConfiguredStatus()
{
    const std::string configured = Settings::Has("AnalyticsDependencyStatus") ? Settings::Get("AnalyticsDependencyStatus") : "";
    if (configured.empty())
        return DependencyStatus::Available;
    for (const auto& [status, name] : StatusNames)
        if (name == configured)
            return status;
    Log::Warning("Analytics: AnalyticsDependencyStatus \"" + configured + "\" is not a dependency status; "
                 "the check answers UnavailableOther");
    return DependencyStatus::UnavailableOther;
}

void AnswerDueChecks()
{
    auto& state = State();
    std::vector<PendingCheck> due;
    // A check asked in frame 10 stays queued while the frame count is 10 and is answered from
    // frame 11 on, even if it was asked before this callback ran in frame 10.
    std::erase_if(state.pending, [&](PendingCheck& check) {
        if (check.askedInFrame >= Time::FrameCount())
            return false;
        due.push_back(std::move(check));
        return true;
    });
    // Done before the answers run: a check asked from inside an answer then connects the callback
    // afresh instead of relying on one about to be dropped.
    if (state.pending.empty())
        state.frameCallback.Disconnect();
    // Answers may ask again or reset the world, so they run after the bookkeeping.
    for (auto& check : due)
        check.answer(ConfiguredStatus());
}

// Starts an event entry with its name, adding the user id only when one is set. User property
// entries do not pass through here and carry no id.
nlohmann::ordered_json Entry(std::string_view name)
{
    nlohmann::ordered_json entry = {{"name", name}};
    if (!State().userId.empty())
        entry["userId"] = State().userId;
    return entry;
}

} // namespace

std::string_view Name(DependencyStatus status)
{
    for (const auto& [known, name] : StatusNames)
        if (known == status)
            return name;
    return "UnavailableOther";
}

// The answer must hold a callable, since calling an empty std::function throws. Several checks may
// wait at once; each gets its own answer, in the order asked.
void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> answer)
{
    auto& state = State();
    state.pending.push_back({Time::FrameCount(), std::move(answer)});
    if (!state.frameCallback)
        state.frameCallback = World::AddFrameCallback(FrameStage::Network, AnswerDueChecks);
}

// The change itself is written whichever way the switch goes, so the journal shows where a gap in
// the events begins and ends. Switching off keeps the stored user id, and events logged after
// switching on again carry it.
void SetAnalyticsCollectionEnabled(bool enabled)
{
    State().collectionEnabled = enabled;
    AnalyticsJournal::Write("event", {{"collectionEnabled", enabled}});
}

bool AnalyticsCollectionEnabled() { return State().collectionEnabled; }

void SetUserProperty(std::string_view name, std::string_view value)
{
    if (!State().collectionEnabled)
        return;
    AnalyticsJournal::Write("event", {{"userProperty", name}, {"value", value}});
}

void SetUserId(std::string_view userId)
{
    if (!State().collectionEnabled)
        return;
    // Kept for later events as well as written now. An empty id is still journalled, but later
    // events then leave the member out.
    State().userId = userId;
    AnalyticsJournal::Write("event", {{"userId", userId}});
}

void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value)
{
    // The vector argument selects the other overload, which also checks the collection switch.
    LogEvent(name, std::vector<Parameter>{{std::string(parameterName), value}});
}

void LogEvent(std::string_view name, const std::vector<Parameter>& parameters)
{
    if (!State().collectionEnabled)
        return;
    auto entry = Entry(name);
    // An array keeps the parameters in the order they were given, names that repeat included.
    auto list = nlohmann::ordered_json::array();
    for (const auto& parameter : parameters) {
        nlohmann::ordered_json item = {{"name", parameter.name}};
        // Each value keeps its JSON type: the integer 5 is written as 5, the string "5" in quotes.
        // A NaN or infinite double comes out as null.
        std::visit([&](const auto& value) { item["value"] = value; }, parameter.value);
        list.push_back(std::move(item));
    }
    entry["parameters"] = std::move(list);
    AnalyticsJournal::Write("event", entry);
}

} // namespace Engine::EventAnalytics
