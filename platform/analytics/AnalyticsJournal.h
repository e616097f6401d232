#pragma once
// Where the two analytics SDK stand-ins keep what they receive: one JSON object per line in
// analytics/events.jsonl of the data directory, so a designer can read a play session with jq:
//   jq -c 'select(.sdk == "tracker")' ~/.local/share/quorvane/analytics/events.jsonl
// Every line has "time" (UTC, ISO 8601 with milliseconds) and "sdk" ("event" or "tracker"); the SDKs add
// their own members. The setting AnalyticsEnabled = "false" turns the journal off: nothing is written.
// The file rotates at AnalyticsLogMaxKilobytes, keeping AnalyticsLogFilesKept older files. A failed write
// is logged once per opening and never stops the game.

#include <filesystem>

#include <nlohmann/json.hpp>

namespace Engine::AnalyticsJournal {

// Appends the entry after stamping "time" and "sdk" in front of its members.
void Write(const char* sdk, const nlohmann::ordered_json& entry);
bool Enabled();
std::filesystem::path File();

} // namespace Engine::AnalyticsJournal
