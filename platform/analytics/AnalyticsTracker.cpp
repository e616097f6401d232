/*
 * Collects events in memory and writes them to the analytics journal in batches. LogEvent fills
 * the queue, Update empties it once the dispatch period has passed, and StopSession empties it
 * before writing the stop line. The inSession flag guards starts, stops and new events, so
 * OnDestroy after an explicit stop writes nothing more.
 */
#include "platform/analytics/AnalyticsTracker.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsJournal.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/time/Time.h"

namespace Engine {
namespace {

double ConfiguredDispatchPeriod()
{
    constexpr double Default = 20.0;
    if (!Settings::Has("AnalyticsDispatchSeconds"))
        return Default;
    const std::string text = Settings::Get("AnalyticsDispatchSeconds");
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number: "5" is taken, while "5s" stops at the s and falls back to
    // 20. The negated test refuses NaN as well as negative values; 0 passes and makes LogEvent
    // dispatch at once.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0)) {
        Log::Warning("Analytics: AnalyticsDispatchSeconds \"" + text + "\" is not a number of seconds; 20 is used");
        return Default;
    }
    return seconds;
}

} // namespace

void AnalyticsTracker::Awake()
{
    dispatchPeriod = ConfiguredDispatchPeriod();
    StartSession();
}

void AnalyticsTracker::StartSession()
{
    if (inSession)
        return;
    inSession = true;
    // Starts a fresh period, so a long gap since an earlier session does not send the first event
    // out early.
    lastDispatch = Time::RealtimeSinceStartup();
    AnalyticsJournal::Write("tracker", {{"session", "start"}});
}

void AnalyticsTracker::LogEvent(std::string_view category, std::string_view action, std::string_view label,
                                std::int64_t value)
{
    if (!inSession)
        return;
    queue.push_back({std::string(category), std::string(action), std::string(label), value});
    if (dispatchPeriod == 0)
        Dispatch();
}

void AnalyticsTracker::Dispatch()
{
    // The bundle facts are read at dispatch, as a tracker stamps each hit it sends.
    const auto events = std::move(queue);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    queue.clear();
    for (const auto& event : events)
        AnalyticsJournal::Write("tracker", {{"category", event.category},
                                            {"action", event.action},
                                            {"label", event.label},
                                            {"value", event.value},
                                            {"bundleIdentifier", bundleIdentifier},
                                            {"bundleVersion", bundleVersion},
                                            {"productName", productName}});
    lastDispatch = Time::RealtimeSinceStartup();
}

void AnalyticsTracker::Update()
{
    // With a period of 20 and the last dispatch at 100, an event logged at 105 waits until 120,
    // while one logged at 130 leaves at the next update.
    if (inSession && !queue.empty() && Time::RealtimeSinceStartup() - lastDispatch >= dispatchPeriod)
        Dispatch();
}

void AnalyticsTracker::StopSession()
{
    if (!inSession)
        return;
    Dispatch();
    inSession = false;
    AnalyticsJournal::Write("tracker", {{"session", "stop"}});
}

void AnalyticsTracker::OnDestroy() { StopSession(); }

} // namespace Engine
