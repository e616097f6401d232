#include "server/ServerSettings.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <fstream>

void ServerSettings::MergeFile(const std::filesystem::path& file, bool required)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        if (required)
            warnings.push_back("settings file " + file.string() + " is missing");
        return;
    }
    std::ifstream stream(file, std::ios::binary);
    const auto document = nlohmann::json::parse(stream, nullptr, false);
    if (!stream.is_open() || document.is_discarded() || !document.is_object()) {
        warnings.push_back("settings file " + file.string() + " is not a JSON object of names to strings; it is ignored");
        return;
    }
    for (const auto& [name, value] : document.items()) {
        if (value.is_string())
            values[name] = value.get<std::string>();
        else
            warnings.push_back("setting " + name + " in " + file.string() + " is not a string; it is ignored");
    }
}

std::optional<std::string> ServerSettings::Get(std::string_view name) const
{
    if (const char* environment = std::getenv(EnvironmentName(name).c_str()))
        return std::string(environment);
    return FromFiles(name);
}

std::optional<std::string> ServerSettings::FromFiles(std::string_view name) const
{
    const auto found = values.find(name);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

std::string ServerSettings::EnvironmentName(std::string_view name)
{
    // The game's rule: a word starts at a capital after a lower-case letter or digit, or at the last
    // capital of an acronym, so both programs read the same variables.
    std::string result = "QUORVANE_";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (i > 0 && std::isupper(c)) {
            const auto previous = static_cast<unsigned char>(name[i - 1]);
            const bool nextIsLower = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
            if (std::islower(previous) || std::isdigit(previous) || (std::isupper(previous) && nextIsLower))
                result.push_back('_');
        }
        result.push_back(static_cast<char>(std::toupper(c)));
    }
    return result;
}
