// Writes the demo scene's small assets: a background gradient, a badge with a soft edge and a click.
//   demo_assets [ASSETS_DIR]     (default: the source tree's assets/)

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/Paths.h"
#include "tools/WavFile.h"

namespace {

bool SavePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const bool saved = png_image_write_to_file(&image, file.string().c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return saved;
}

std::uint8_t Byte(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

// Teal at the top to navy at the bottom, so a picture drawn upside down is plain to see.
bool Background(const std::filesystem::path& file)
{
    const int width = 8, height = 64;
    const double top[3] = {40, 110, 140}, bottom[3] = {12, 20, 48};
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        const double t = static_cast<double>(y) / (height - 1);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c)
                rgba.push_back(Byte(top[c] + (bottom[c] - top[c]) * t));
            rgba.push_back(255);
        }
    }
    return SavePng(file, width, height, rgba);
}

// A gold disc with a darker ring; transparent around it, with a one-pixel soft edge.
bool Badge(const std::filesystem::path& file)
{
    const int size = 64;
    const double centre = 31.5, radius = 30;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double distance = std::hypot(x - centre, y - centre);
            const bool ring = distance > 21 && distance < 25;
            rgba.push_back(ring ? 200 : 245);
            rgba.push_back(ring ? 140 : 190);
            rgba.push_back(ring ? 20 : 40);
            rgba.push_back(Byte(std::clamp(radius + 0.5 - distance, 0.0, 1.0) * 255));
        }
    return SavePng(file, size, size, rgba);
}

// A short decaying tone.
bool Click(const std::filesystem::path& file)
{
    const std::uint32_t rate = 22050;
    const int count = static_cast<int>(rate * 0.06);
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        samples.push_back(std::sin(2 * M_PI * 1500 * t) * std::exp(-t * 70) * 0.6);
    }
    return WavFile::Write(file, samples, rate);
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path assets = argc > 1 ? std::filesystem::path(argv[1]) : Engine::Paths::AssetsDir();
    const std::filesystem::path demo = assets / "demo";
    std::filesystem::create_directories(demo);
    bool ok = Background(demo / "background.png");
    ok = Badge(demo / "badge.png") && ok;
    ok = Click(demo / "click.wav") && ok;
    std::printf("%s %s\n", ok ? "wrote" : "could not write all of", demo.string().c_str());
    return ok ? 0 : 1;
}
