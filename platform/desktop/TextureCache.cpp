#include "platform/desktop/TextureCache.h"

#include <SDL.h>

#include "platform/Log.h"

namespace Engine {

TextureCache::TextureCache(SDL_Renderer* renderer_) : renderer(renderer_) {}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear()
{
    for (auto& [key, entry] : entries)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    entries.clear();
}

void TextureCache::Report(const Texture& texture, const std::string& reason)
{
    if (reported.insert(texture.Name()).second)
        Log::Warning("Texture '" + texture.Name() + "' cannot be drawn (" + reason + ")");
}

SDL_Texture* TextureCache::Get(const TextureRef& texture, std::uint64_t* upload)
{
    if (upload)
        *upload = 0;
    if (!texture)
        return nullptr;
    texture->EnsureLoaded();
    auto [it, added] = entries.try_emplace(texture.get());
    Entry& entry = it->second;
    if (!added && entry.owner.expired()) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
        entry = Entry{};
        added = true;
    }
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

bool TextureCache::Upload(Texture& source, Entry& entry)
{
    const int width = source.Width();
    const int height = source.Height();
    const auto& pixels = source.Pixels();
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Report(source, "it has no pixels of its size");
        return false;
    }
    if (!entry.texture || entry.width != width || entry.height != height) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
        entry.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        entry.width = width;
        entry.height = height;
        if (!entry.texture) {
            Report(source, SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    if (SDL_UpdateTexture(entry.texture, nullptr, pixels.data(), width * 4) != 0) {
        Report(source, SDL_GetError());
        return false;
    }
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
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Engine
