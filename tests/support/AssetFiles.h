/*
 * Redirects the engine's global assets path to a fresh folder for as long as an object lives, and
 * fills that folder with generated files. The constructor saves the old path and the destructor
 * restores it, so nested objects must end in reverse order. The writers resolve names through one
 * helper and return false when writing fails.
 */
#pragma once
// Pictures and sounds written for one test into a temporary assets folder, which stands in for the
// shipped one until the test ends.

#include <png.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/Paths.h"
#include "support/TempDataDir.h"

namespace TestSupport {

class TempAssetsDir {
public:
    TempAssetsDir() : previous(Engine::Paths::AssetsDir()) { Engine::Paths::SetAssetsDir(folder.Path()); }
    ~TempAssetsDir() { Engine::Paths::SetAssetsDir(previous); }
    TempAssetsDir(const TempAssetsDir&) = delete;
    TempAssetsDir& operator=(const TempAssetsDir&) = delete;

    // The file's path in the folder, its folders made.
    std::filesystem::path File(const std::string& name) const
    {
        const std::filesystem::path file = folder.Path() / name;
        std::filesystem::create_directories(file.parent_path());
        return file;
    }

    // RGBA rows from the top.
    bool WritePng(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba) const
    {
        // Zero-initialised because libpng's simplified API expects unused fields, such as its
        // internal pointer, to be null.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 means tightly packed rows, so rgba must hold width * height * 4 bytes:
        // a 2x3 picture needs 24.
        const bool saved = png_image_write_to_file(&image, File(name).string().c_str(), 0, rgba.data(), 0, nullptr) != 0;
        png_image_free(&image);
        return saved;
    }

    // A quiet tone of this length, 16-bit mono PCM.
    bool WriteWav(const std::string& name, double seconds, std::uint32_t rate = 22050) const
    {
        const auto samples = static_cast<std::uint32_t>(std::lround(seconds * rate));
        std::ofstream out(File(name), std::ios::binary);
        // WAV numbers are little-endian, so the low byte goes first: 22050 (0x5622) is written as
        // 22, 56.
        auto put16 = [&](std::uint16_t value) { out.put(static_cast<char>(value & 0xff)).put(static_cast<char>(value >> 8)); };
        auto put32 = [&](std::uint32_t value) {
            put16(static_cast<std::uint16_t>(value & 0xffff));
            put16(static_cast<std::uint16_t>(value >> 16));
        };
        out.write("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: half a second at 22050 Hz is 11025
        // samples, 22050 data bytes and a size of 22086.
        put32(36 + samples * 2);
        out.write("WAVEfmt ", 8);
        put32(16);
        put16(1);
        put16(1);
        put32(rate);
        put32(rate * 2);
        put16(2);
        put16(16);
        out.write("data", 4);
        put32(samples * 2);
        // The phase advances 0.1 radian per sample, so the pitch follows the rate, about 351 Hz at
        // 22050.
        for (std::uint32_t i = 0; i < samples; ++i)
            put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(1000 * std::sin(i * 0.1))));
        return static_cast<bool>(out);
    }

    bool WriteBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
        return static_cast<bool>(out);
    }

private:
    TempDataDir folder;
    std::filesystem::path previous;
};

} // namespace TestSupport
