/*
 * Decodes PNG files with libpng's simplified API and hands the pixels to textures. Load resolves
 * the texture's asset path, lets ReadFile decode it and stores the result; on failure it logs and
 * stores a flat picture instead, so the texture ends up with pixels either way.
 */
#include "platform/ui/TextureLoader.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/ui/Texture.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

// Placeholders stay small whatever size the scene expected; their aspect follows it.
constexpr int PlaceholderMaxSide = 64;
// No texture is wider or taller than a renderer takes; a file claiming more is refused unread.
constexpr png_uint_32 MostSide = 16384;

std::vector<std::uint8_t> Flat(int width, int height)
{
    // Both sides must be positive, as a negative one would turn into a huge size; Load passes at
    // least 1.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        std::memcpy(&rgba[i], TextureLoader::PlaceholderRgba, 4);
    return rgba;
}

} // namespace

std::optional<TextureLoader::Picture> TextureLoader::ReadFile(const std::filesystem::path& file, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
        // The message lives inside `image`, so it is copied out before the image goes.
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > MostSide || image.height > MostSide) {
        png_image_free(&image);
        error = image.width == 0 || image.height == 0 ? "the picture is empty" : "the picture is too large";
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE, which depends on the format: at four bytes a pixel, 10 ×
    // 20 needs 800 bytes.
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // A finished read releases libpng's own state, so the success path needs no png_image_free. A
    // row stride of 0 means tightly packed rows from the top.
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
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
    // A process reset empties the set, after which a path can be reported again.
    static const ProcessState::Registration registration{"TextureLoader reports", [] { reported.clear(); }};
    if (reported.insert(texture.AssetPath()).second)
        Log::Warning("Texture '" + texture.AssetPath() + "' cannot be read (" + error + "); drawing a placeholder");

    int width = texture.Width() > 0 ? texture.Width() : 1;
    int height = texture.Height() > 0 ? texture.Height() : 1;
    const int longest = std::max(width, height);
    if (longest > PlaceholderMaxSide) {
        // 1000 × 500 becomes 64 × 32. For 1000 × 1 the short side would round down to 0, so it is
        // held at 1.
        width = std::max(1, width * PlaceholderMaxSide / longest);
        height = std::max(1, height * PlaceholderMaxSide / longest);
    }
    texture.SetPixels(width, height, Flat(width, height));
}

} // namespace Engine
