#pragma once
// Reads a whole file for the tools that check or measure a resource given on their command line.

#include <filesystem>
#include <optional>
#include <string>

class TextFile {
public:
    TextFile() = delete;

    // The file's bytes, or nothing when it cannot be opened.
    static std::optional<std::string> Read(const std::filesystem::path& file);
};
