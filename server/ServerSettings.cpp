#include "server/ServerSettings.h"

#include <nlohmann/json.hpp>

#include "base/EnvironmentName.h"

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
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the check
    // below turns into a warning.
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

std::string ServerSettings::EnvironmentName(std::string_view name) { return Base::EnvironmentName(name); }
