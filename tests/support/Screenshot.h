#pragma once
// What the tests that draw into a real window need to look at the result: the programs they run under
// (xvfb-run) found on PATH, and a screenshot's pixels counted by a test of their colour.

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace TestSupport {

// The program's path on PATH, or an empty path when it is not installed.
inline std::filesystem::path FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / program;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

class Picture {
public:
    using ColourTest = std::function<bool(int r, int g, int b)>;

    explicit Picture(const std::filesystem::path& file)
    {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture()
    {
        if (surface)
            SDL_FreeSurface(surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Loaded() const { return surface != nullptr; }
    // Pixels in the box [left, right) x [top, bottom), in fractions of the picture, that pass the test.
    int Count(float left, float right, float top, float bottom, const ColourTest& test) const
    {
        int count = 0;
        for (int y = static_cast<int>(top * surface->h); y < static_cast<int>(bottom * surface->h); ++y)
            for (int x = static_cast<int>(left * surface->w); x < static_cast<int>(right * surface->w); ++x) {
                const auto* pixel = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 3;
                count += test(pixel[0], pixel[1], pixel[2]) ? 1 : 0;
            }
        return count;
    }
    // The same across the whole width, in the rows [top, bottom).
    int Count(float top, float bottom, const ColourTest& test) const { return Count(0, 1, top, bottom, test); }

private:
    SDL_Surface* surface = nullptr;
};

// The game's highlight orange (the player's row, the hovered answer).
inline bool Orange(int r, int g, int b) { return r > 230 && g > 105 && g < 155 && b < 40; }

} // namespace TestSupport
