#pragma once
// Rasterised glyphs for drawing laid-out text: 8-bit coverage packed into square pages kept in CPU
// memory; the desktop backend uploads a page when its version changes. A page that fills up is kept
// as it is and a new page is opened, so UVs handed out stay valid. Glyphs are drawn on first use,
// keyed by face, glyph and size, into exactly the pixel box the layout gave their quads. Face indices
// belong to one FontLibrary: an atlas fills only layouts made with its own.
//
// Colour glyphs (emoji) go to pages of their own, RGBA and half the size: they are few, and coverage
// pages stay a quarter of the memory they would take in colour. Page indices count both kinds.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayoutResult.h"

namespace Engine {

struct AtlasGlyph {
    int page = -1; // -1: draws nothing
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float u0 = 0.0f; // left
    float v0 = 0.0f; // top
    float u1 = 0.0f;
    float v1 = 0.0f;
};

struct GlyphAtlasPage {
    int width = 0;
    int height = 0;
    bool colour = false;
    // Rows top to bottom, one byte of coverage per pixel, or on a colour page four bytes of RGBA with
    // alpha not premultiplied.
    std::vector<std::uint8_t> pixels;
    std::uint64_t version = 0;        // grows with every glyph drawn into the page
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(FontLibrary& fonts = FontLibrary::Shared(), int pageSize = 1024);

    const AtlasGlyph& Find(const TextGlyph& glyph);
    // Sets the UVs and atlas pages of every quad that draws; quads that draw nothing keep zero UVs.
    void FillUvs(TextLayoutResult& layout);

    std::size_t PageCount() const { return pages.size(); }
    const GlyphAtlasPage& Page(std::size_t index) const { return pages[index]; }
    std::size_t GlyphCount() const { return glyphs.size(); }

private:
    struct Key {
        int face;
        std::uint32_t glyph;
        std::int32_t size64;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            return (static_cast<std::size_t>(key.glyph) * 0x9E3779B97F4A7C15ull) ^
                   (static_cast<std::size_t>(key.size64) << 20) ^ static_cast<std::size_t>(key.face);
        }
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };

    // Where glyphs of one kind go: shelves of the last page opened for them.
    struct Packer {
        bool colour = false;
        int page = -1;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
    };

    AtlasGlyph Place(Packer& packer, int width, int height);

    FontLibrary& fonts;
    int pageSize;
    std::vector<GlyphAtlasPage> pages;
    Packer coverage;
    Packer colour{true, -1, {}, 0};
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs;
};

} // namespace Engine
