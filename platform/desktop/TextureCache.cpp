/*
 * Keeps one SDL texture for each engine texture and refreshes it when the pixels change. Get finds
 * the entry by address, discards it if its former owner is gone, and returns the stored copy if
 * the revision matches; otherwise Upload converts the pixels and fills the SDL texture. Upload
 * also stamps the entry with the revision and a running number, which Get passes on to the caller.
 * The entries own their SDL textures, which are freed by Clear, by Collect, or when they are
 * replaced.
 */
#include "platform/desktop/TextureCache.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

#include "platform/services/Log.h"

namespace Engine {

TextureCache::TextureCache(SDL_Renderer* renderer_) : renderer(renderer_) {}

// SDL frees a renderer's textures along with the renderer, so the cache has to be cleared or
// destroyed before the renderer is.
TextureCache::~TextureCache() { Clear(); }

// The upload counter and the names already reported are kept, so numbers given out before a Clear
// do not come round again.
void TextureCache::Clear()
{
    for (auto& [key, entry] : entries)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    entries.clear();
}

void TextureCache::Report(const Texture& texture, const std::string& reason)
{
    // The insert succeeds only for a name not seen before, so a second failure under that name
    // stays quiet even if its reason differs.
    if (reported.insert(texture.Name()).second)
        Log::Warning("Texture '" + texture.Name() + "' cannot be drawn (" + reason + ")");
}

SDL_Texture* TextureCache::Get(const TextureRef& texture, std::uint64_t* upload)
{
    // Zero stands for "no upload": the counter is raised before it is used, so real numbers start
    // at 1.
    if (upload)
        *upload = 0;
    if (!texture)
        return nullptr;
    texture->EnsureLoaded();
    auto [it, added] = entries.try_emplace(texture.get());
    Entry& entry = it->second;
    // A new entry has an empty weak reference, which also counts as expired, hence the check that
    // it was already there. Resetting the entry and marking it as added sends the new owner
    // through a full upload.
    if (!added && entry.owner.expired()) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
        entry = Entry{};
        added = true;
    }
    // A new entry skips the revision check, since its initial revision 0 could equal the texture's
    // own.
    if (added)
        entry.owner = texture;
    else if (entry.revision == texture->Revision()) {
        if (upload)
            *upload = entry.upload;
        return entry.texture;
    }
    if (!Upload(*texture, entry)) {
        entry.revision = texture->Revision(); // not tried again until the pixels change
        return nullptr;
    }
    if (upload)
        *upload = entry.upload;
    return entry.texture;
}

namespace {

// SDL 2.26's software renderer crashes drawing triangles from textures about 1,900 pixels tall (it
// overflows in its triangle setup), so large pictures are handed to it halved until they are no more
// than this on either side. UVs are fractions, so the mesh does not change.
constexpr int SoftwareTextureLimit = 1024;

// If the renderer cannot be queried it counts as not software, and pictures keep their size.
bool IsSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Halves the picture (averaging each 2 × 2 block) until it fits the limit.
std::vector<std::uint8_t> ShrinkToFit(const std::vector<std::uint8_t>& pixels, int& width, int& height, int limit)
{
    // Width and height are updated in place, so the caller goes on with the reduced size. With a
    // limit of 1024, 3000 x 500 becomes 1500 x 250 and then 750 x 125.
    std::vector<std::uint8_t> result = pixels;
    while (width > limit || height > limit) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        std::vector<std::uint8_t> half(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            // The clamp matters once a side is down to one pixel: that row or
                            // column is read twice instead of reading past the end. An odd last
                            // row or column of a longer side is dropped.
                            const int sx = std::min(width - 1, x * 2 + dx), sy = std::min(height - 1, y * 2 + dy);
                            sum += result[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(sx)) * 4 + static_cast<std::size_t>(c)];
                        }
                    half[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] =
                        static_cast<std::uint8_t>(sum / 4);
                }
        result = std::move(half);
        width = w;
        height = h;
    }
    return result;
}

} // namespace

bool TextureCache::Upload(Texture& source, Entry& entry)
{
    int width = source.Width();
    int height = source.Height();
    const auto& original = source.Pixels();
    // The loops below index by width and height alone, so a short pixel buffer has to be turned
    // away here.
    if (width <= 0 || height <= 0 ||
        original.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Report(source, "it has no pixels of its size");
        return false;
    }
    std::vector<std::uint8_t> shrunk;
    if ((width > SoftwareTextureLimit || height > SoftwareTextureLimit) && IsSoftware(renderer))
        shrunk = ShrinkToFit(original, width, height, SoftwareTextureLimit);
    const auto& pixels = shrunk.empty() ? original : shrunk;
    // Kept in the renderer's own pixel order, and without an alpha channel when every pixel is opaque:
    // SDL's software renderer then blends a fading picture by its fast path instead of converting and
    // weighing each pixel's own alpha every frame.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    bool opaque = true;
    for (std::size_t i = 0; i < count && opaque; ++i)
        opaque = pixels[i * 4 + 3] == 255;
    std::vector<std::uint32_t> native(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &pixels[i * 4];
        // From bytes in R, G, B, A order to one word with alpha on top: 255, 128, 0, 255 becomes
        // 0xFFFF8000. The format without alpha has the same layout and ignores the top byte, so
        // one conversion serves both.
        native[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    const Uint32 format = opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    // The SDL texture is reused while size and format stay the same. A picture that gains its
    // first translucent pixel changes format and so gets a new one.
    if (!entry.texture || entry.width != width || entry.height != height || entry.format != format) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
        entry.texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
        entry.width = width;
        entry.height = height;
        entry.format = format;
        if (!entry.texture) {
            Report(source, SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    if (SDL_UpdateTexture(entry.texture, nullptr, native.data(), width * 4) != 0) {
        Report(source, SDL_GetError());
        return false;
    }
    // Recorded only once the pixels are in place, so a new number always means new contents.
    entry.revision = source.Revision();
    entry.upload = ++uploads;
    return true;
}

void TextureCache::Collect()
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.owner.expired()) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            // Erasing invalidates the iterator, so the loop continues from the one that erase
            // returns.
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Engine
