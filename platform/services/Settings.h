#pragma once
// Build settings by name: keys, addresses and identifiers the game needs but never compiles in.
// Three sources, each later one overriding the earlier: the development defaults shipped in
// assets/settings.json, then settings.json in the data directory, then the environment variable
// QUORVANE_ plus the name in upper snake case (PreferenceCipherKey -> QUORVANE_PREFERENCE_CIPHER_KEY).
// The two files are JSON objects of name -> string. They are read on first use and read again when the
// data or assets directory has moved; the environment is consulted on every call. Values are secrets
// to the log: only names and file paths are ever written there.

#include <string>
#include <string_view>

namespace Engine {

class Settings {
public:
    // The value, or "" with a warning naming the setting (once per name until the next load).
    static std::string Get(std::string_view name);
    static bool Has(std::string_view name);
    // Reads both files again, for example after a test has rewritten one.
    static void Reload();

    // The environment variable that overrides a setting: "QUORVANE_" + upper snake case of the name.
    static std::string EnvironmentName(std::string_view name);
};

} // namespace Engine
