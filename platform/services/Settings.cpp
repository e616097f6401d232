#include "platform/services/Settings.h"

#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/ProcessState.h"

#include <nlohmann/json.hpp>

#include <cctype>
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
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> reportedMissing;
};

SettingsState& State()
{
    static SettingsState state;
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
    const auto document = nlohmann::json::parse(stream, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Log::Error("Settings: " + file.string() + " is not a JSON object of names to strings; it is ignored");
        return;
    }
    for (const auto& [name, value] : document.items()) {
        if (!value.is_string()) {
            Log::Warning("Settings: " + name + " in " + file.string() + " is not a string; it is ignored");
            continue;
        }
        values[name] = value.get<std::string>();
    }
}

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

std::string Settings::EnvironmentName(std::string_view name)
{
    std::string result = "QUORVANE_";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (i > 0 && std::isupper(c)) {
            const auto previous = static_cast<unsigned char>(name[i - 1]);
            const bool nextIsLower = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
            // A word starts at a capital after a lower-case letter or digit, or at the last capital
            // of an acronym ("UrlOpener" -> URL_OPENER, "HTTPRoot" -> HTTP_ROOT).
            if (std::islower(previous) || std::isdigit(previous) || (std::isupper(previous) && nextIsLower))
                result.push_back('_');
        }
        result.push_back(static_cast<char>(std::toupper(c)));
    }
    return result;
}

std::string Settings::Get(std::string_view name)
{
    if (auto value = FromEnvironment(name))
        return *value;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    EnsureLoaded(state);
    if (auto found = state.values.find(name); found != state.values.end())
        return found->second;
    if (state.reportedMissing.insert(std::string(name)).second)
        Log::Warning("Settings: " + std::string(name) + " is not set");
    return {};
}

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
