#pragma once
// Writes sounds as 16-bit mono PCM WAV files, the format the game's sounds ship in.

#include <cstdint>
#include <filesystem>
#include <vector>

class WavFile {
public:
    WavFile() = delete;

    // Samples from -1 to 1 (beyond is clipped) at the given rate; false when the file cannot be written.
    [[nodiscard]] static bool Write(const std::filesystem::path& file, const std::vector<double>& samples, std::uint32_t rate);
};
