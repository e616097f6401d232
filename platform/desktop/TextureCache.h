#pragma once
// The renderer's copies of engine textures. A texture is uploaded on first use and again whenever
// its revision moves on; copies of textures that no longer exist are freed by Collect. Entries are
// keyed by the texture's address and checked against a weak reference, so a new texture that
// happens to reuse a freed one's address is never shown with the old pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/ui/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The renderer's copy, loading and uploading as needed; null when the texture cannot be uploaded
    // (logged once per texture name). `upload` receives a number no other upload of this cache has,
    // so that a drawing can tell whether it still shows the same pixels.
    SDL_Texture* Get(const TextureRef& texture, std::uint64_t* upload = nullptr);
    void Collect();
    void Clear();

    std::size_t Size() const { return entries.size(); }
    std::uint64_t Uploads() const { return uploads; }

private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        std::uint64_t revision = 0;
        int width = 0;
        int height = 0;
        std::uint32_t format = 0;
        SDL_Texture* texture = nullptr;
        std::uint64_t upload = 0;
    };
    bool Upload(Texture& source, Entry& entry);
    void Report(const Texture& texture, const std::string& reason);

    SDL_Renderer* renderer;
    std::unordered_map<const Texture*, Entry> entries;
    std::unordered_set<std::string> reported;
    std::uint64_t uploads = 0;
};

} // namespace Engine
