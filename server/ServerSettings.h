#pragma once
// The records server's settings by name, from the same sources and in the same order as the game's:
// the shipped assets/settings.json (which holds the development SignatureSalt the game uses too),
// then settings.json in the server's data folder, then an optional file named on the command line,
// then the environment variable named by the game's rule (base/EnvironmentName.h). Unlike the game, a
// variable set to "" blanks the setting here, so an operator can take a file's value away. Values are
// never logged.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ServerSettings {
public:
    // Merges a JSON object of name -> string. A missing optional file is normal; a missing required
    // file or a malformed one adds a warning (naming the file, never a value) and changes nothing.
    void MergeFile(const std::filesystem::path& file, bool required);

    std::optional<std::string> Get(std::string_view name) const;
    // The value the merged files give, whatever the environment says.
    std::optional<std::string> FromFiles(std::string_view name) const;
    const std::vector<std::string>& Warnings() const { return warnings; }

    // The variable that overrides a setting, the same one the game reads.
    static std::string EnvironmentName(std::string_view name);

private:
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string> warnings;
};
