#include "platform/ui/TextureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/ui/Texture.h"

namespace Engine {
namespace {

// Placeholders stay small whatever size the scene expected; their aspect follows it.
constexpr int PlaceholderMaxSide = 64;

std::vector<std::uint8_t> Flat(int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        std::memcpy(&rgba[i], TextureLoader::PlaceholderRgba, 4);
    return rgba;
}

} // namespace

std::optional<TextureLoader::Picture> TextureLoader::ReadFile(const std::filesystem::path& file, std::string& error)
{
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
        error = SDL_GetError();
        return std::nullopt;
    }
    Picture picture;
    picture.width = converted->w;
    picture.height = converted->h;
    const std::size_t row = static_cast<std::size_t>(converted->w) * 4;
    picture.rgba.resize(row * static_cast<std::size_t>(converted->h));
    SDL_LockSurface(converted);
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(&picture.rgba[row * static_cast<std::size_t>(y)],
                    static_cast<const std::uint8_t*>(converted->pixels) + static_cast<std::ptrdiff_t>(y) * converted->pitch,
                    row);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    if (picture.width <= 0 || picture.height <= 0) {
        error = "the picture is empty";
        return std::nullopt;
    }
    return picture;
}

void TextureLoader::Load(Texture& texture)
{
    const std::filesystem::path file = Paths::AssetsDir() / texture.AssetPath();
    std::string error;
    if (auto picture = ReadFile(file, error)) {
        texture.SetPixels(picture->width, picture->height, std::move(picture->rgba));
        return;
    }
    static std::set<std::string> reported;
    if (reported.insert(texture.AssetPath()).second)
        Log::Warning("Texture '" + texture.AssetPath() + "' cannot be read (" + error + "); drawing a placeholder");

    int width = texture.Width() > 0 ? texture.Width() : 1;
    int height = texture.Height() > 0 ? texture.Height() : 1;
    const int longest = std::max(width, height);
    if (longest > PlaceholderMaxSide) {
        width = std::max(1, width * PlaceholderMaxSide / longest);
        height = std::max(1, height * PlaceholderMaxSide / longest);
    }
    texture.SetPixels(width, height, Flat(width, height));
}

} // namespace Engine
