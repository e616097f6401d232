/*
 * Appends analytics entries as JSON lines to a rotating file that the first write opens. Write
 * checks the setting, opens the file if none is open or its path has changed, then stamps the
 * entry and appends it. The file and the flag that limits warnings share one static state, which
 * the registered reset closes and clears.
 */
#include "platform/analytics/AnalyticsJournal.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/objects/World.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/RotatingFile.h"
#include "platform/services/Settings.h"
#include "platform/services/ProcessState.h"

namespace Engine::AnalyticsJournal {
namespace {

struct JournalState {
    RotatingFile file;
    // Set by a failed open or append and cleared by the reset alone, so a disk that stays full
    // gives one warning rather than one per event.
    bool reportedFailure = false;
};

JournalState& State()
{
    static JournalState state;
    // A new run in the same process (tests) opens the journal of its own data directory.
    static const ProcessState::Registration registration{"AnalyticsJournal", ProcessState::Scope::World, [] {
        state.file.Close();
        state.reportedFailure = false;
    }};
    return state;
}

std::string Now()
{
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the second: 1700000000042 ms leaves 42, printed as "042".
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

} // namespace

// Only the exact text "false" turns the journal off; "False" or "0" leaves it on.
bool Enabled() { return Settings::Get("AnalyticsEnabled") != "false"; }

std::filesystem::path File() { return Paths::DataDir() / "analytics" / "events.jsonl"; }

void Write(const char* sdk, const nlohmann::ordered_json& entry)
{
    if (!Enabled())
        return;
    auto& state = State();
    const auto file = File();
    if (!state.file.IsOpen() || state.file.Path() != file) {
        if (!state.file.Open(file, ReadFileLimits("AnalyticsLogMaxKilobytes", "AnalyticsLogFilesKept"))) {
            if (!state.reportedFailure)
                Log::Warning("Analytics: cannot write " + file.string() + "; events of this run are not kept");
            state.reportedFailure = true;
            return;
        }
    }
    // Insertion order is kept, so the stamps come first. An entry member called "time" or "sdk"
    // would replace the stamped value in its place.
    nlohmann::ordered_json line = {{"time", Now()}, {"sdk", sdk}};
    for (const auto& [name, value] : entry.items())
        line[name] = value;
    // Invalid UTF-8 becomes the replacement character instead of making dump throw. Without
    // indentation, and with line breaks in strings escaped, each entry stays on one line.
    if (!state.file.Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) {
        if (!state.reportedFailure)
            Log::Warning("Analytics: cannot write " + file.string() + "; events of this run are not kept");
        state.reportedFailure = true;
    }
}

} // namespace Engine::AnalyticsJournal
