#pragma once
// Writes pictures as 8-bit RGBA PNG files.

#include <filesystem>
#include <string>

#include "tools/ArtRaster.h"

class PngFile {
public:
    PngFile() = delete;

    // False, with the reason in `error`, when the file cannot be written.
    [[nodiscard]] static bool Write(const std::filesystem::path& file, const ArtRaster& picture, std::string& error);
};
