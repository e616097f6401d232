/*
 * Answers a setting's name with a string, trying the environment first and then a map merged from
 * two JSON files. The map, the paths it came from and the names already warned about share one
 * mutex-guarded state. Get and Has load the files lazily through EnsureLoaded, while Reload always
 * reads them.
 */
#include "platform/services/Settings.h"

#include "base/EnvironmentName.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/ProcessState.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace Engine {
namespace {

struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    std::filesystem::path shippedFile;
    std::filesystem::path userFile;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> reportedMissing;
};

SettingsState& State()
{
    static SettingsState state;
    // Constructed after the state and so destroyed before it, which keeps the callback from
    // outliving what it clears. With loaded false, the next lookup reads the files again.
    static const ProcessState::Registration registration{"Settings", [] {
        std::lock_guard lock(state.mutex);
        state.loaded = false;
        state.shippedFile.clear();
        state.userFile.clear();
        state.values.clear();
        state.reportedMissing.clear();
    }};
    return state;
}

// Merges one settings file into the values. A missing file is normal for the data directory;
// anything unreadable or malformed is logged by path and skipped, so the earlier sources stand.
void MergeFile(const std::filesystem::path& file, bool required, std::map<std::string, std::string, std::less<>>& values)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        if (required)
            Log::Warning("Settings: " + file.string() + " is missing; its defaults are not available");
        return;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        Log::Error("Settings: cannot read " + file.string() + "; it is ignored");
        return;
    }
    // The false turns parse exceptions off; malformed text comes back as a discarded value, tested
    // below.
    const auto document = nlohmann::json::parse(stream, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Log::Error("Settings: " + file.string() + " is not a JSON object of names to strings; it is ignored");
        return;
    }
    for (const auto& [name, value] : document.items()) {
        // Skips only this entry, so a number in the user file leaves the shipped string for that
        // name in place.
        if (!value.is_string()) {
            Log::Warning("Settings: " + name + " in " + file.string() + " is not a string; it is ignored");
            continue;
        }
        // Overwrites, so the file merged last wins: "a" from the shipped file, then "b" from the
        // user file, gives "b".
        values[name] = value.get<std::string>();
    }
}

// The caller holds the state's mutex. The paths are stored along with the values so that
// EnsureLoaded can tell when either directory has changed.
void Load(SettingsState& state)
{
    state.shippedFile = Paths::AssetsDir() / "settings.json";
    state.userFile = Paths::DataDir() / "settings.json";
    state.values.clear();
    state.reportedMissing.clear();
    MergeFile(state.shippedFile, true, state.values);
    MergeFile(state.userFile, false, state.values);
    state.loaded = true;
}

void EnsureLoaded(SettingsState& state)
{
    if (!state.loaded || state.shippedFile != Paths::AssetsDir() / "settings.json" ||
        state.userFile != Paths::DataDir() / "settings.json")
        Load(state);
}

// An empty variable counts as unset, so `QUORVANE_X= game` does not blank a setting by accident.
std::optional<std::string> FromEnvironment(std::string_view name)
{
    const char* value = std::getenv(Settings::EnvironmentName(name).c_str());
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

} // namespace

std::string Settings::EnvironmentName(std::string_view name) { return Base::EnvironmentName(name); }

std::string Settings::Get(std::string_view name)
{
    // Checked before the lock and the files, so an override needs neither.
    if (auto value = FromEnvironment(name))
        return *value;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    EnsureLoaded(state);
    if (auto found = state.values.find(name); found != state.values.end())
        return found->second;
    // The insert succeeds only for a name not yet in the set, which limits the warning to once
    // until a load clears it. A name stored with an empty string returns above without a warning.
    if (state.reportedMissing.insert(std::string(name)).second)
        Log::Warning("Settings: " + std::string(name) + " is not set");
    return {};
}

// Unlike Get, a miss here neither warns nor marks the name as reported. A name that a file sets to
// an empty string counts as present.
bool Settings::Has(std::string_view name)
{
    if (FromEnvironment(name))
        return true;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    EnsureLoaded(state);
    return state.values.find(name) != state.values.end();
}

void Settings::Reload()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    Load(state);
}

} // namespace Engine
