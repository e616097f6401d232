/*
 * Packs glyph bitmaps into atlas pages and writes their places into a layout's vertices. FillUvs
 * asks Find for each glyph that draws; Find answers from its cache, or measures the glyph, has
 * Place reserve a rectangle and rasterises straight into the page's pixels. Coverage and colour
 * glyphs use separate packers that append to one shared page list. Nothing is evicted or moved, so
 * a cached rectangle can be reused for as long as the atlas lives.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr int Padding = 1;

} // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int pageSize) : fonts(fonts), pageSize(std::max(16, pageSize)) {}

AtlasGlyph GlyphAtlas::Place(Packer& packer, int width, int height)
{
    // The gap is added only on the right and bottom; the left and top gaps come from starting at
    // Padding. On a fresh 1024 page a 10x20 glyph lands at (1, 1), the next one in its shelf at x
    // = 12, and the next shelf starts at y = 22.
    const int paddedWidth = width + Padding;
    const int paddedHeight = height + Padding;
    const int size = packer.colour ? std::max(16, pageSize / 2) : pageSize;
    auto openPage = [&] {
        GlyphAtlasPage page;
        page.colour = packer.colour;
        // A glyph too big for the usual page gets a page grown to fit: with size 512, a glyph 600
        // wide makes a page 602 wide.
        page.width = std::max(size, paddedWidth + Padding);
        page.height = std::max(size, paddedHeight + Padding);
        page.pixels.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) *
                               (packer.colour ? 4u : 1u),
                           0);
        pages.push_back(std::move(page));
        packer.page = static_cast<int>(pages.size()) - 1;
        packer.shelves.clear();
        packer.nextShelfY = Padding;
    };
    if (packer.page < 0)
        openPage();
    auto& shelves = packer.shelves;
    auto& nextShelfY = packer.nextShelfY;
    auto current = [&]() -> GlyphAtlasPage& { return pages[static_cast<std::size_t>(packer.page)]; };

    Shelf* chosen = nullptr;
    for (auto& shelf : shelves) {
        // A shelf much taller than the glyph would waste its height; such glyphs open their own shelf.
        if (paddedHeight <= shelf.height && shelf.height <= paddedHeight * 2 + 4 &&
            shelf.x + paddedWidth <= current().width) {
            chosen = &shelf;
            break;
        }
    }
    if (!chosen) {
        // Opening a page clears the shelves, so space left on the earlier page is not offered to
        // this packer again.
        if (nextShelfY + paddedHeight > current().height || Padding + paddedWidth > current().width)
            openPage();
        shelves.push_back({nextShelfY, paddedHeight, Padding});
        nextShelfY += paddedHeight;
        chosen = &shelves.back();
    }

    const GlyphAtlasPage& page = current();
    AtlasGlyph placed;
    placed.page = packer.page;
    placed.x = chosen->x;
    placed.y = chosen->y;
    placed.width = width;
    placed.height = height;
    placed.u0 = static_cast<float>(placed.x) / static_cast<float>(page.width);
    placed.v0 = static_cast<float>(placed.y) / static_cast<float>(page.height);
    placed.u1 = static_cast<float>(placed.x + width) / static_cast<float>(page.width);
    placed.v1 = static_cast<float>(placed.y + height) / static_cast<float>(page.height);
    chosen->x += paddedWidth;
    return placed;
}

const AtlasGlyph& GlyphAtlas::Find(const TextGlyph& glyph)
{
    static const AtlasGlyph nothing;
    // A negative face turns into a huge value in the cast, so the same comparison rejects it.
    if (!glyph.Draws() || static_cast<std::size_t>(glyph.face) >= fonts.FaceCount())
        return nothing;
    const Key key{glyph.face, glyph.glyph, glyph.size64};
    if (auto found = glyphs.find(key); found != glyphs.end())
        return found->second;

    FontFace& face = fonts.Face(glyph.face);
    const GlyphPixelBox box = face.PixelBox(glyph.glyph, glyph.size64);
    AtlasGlyph placed;
    if (!box.Empty() && face.ColourBitmaps()) {
        placed = Place(colour, box.Width(), box.Height());
        // Taken only after Place, which may grow the page vector and move its elements.
        GlyphAtlasPage& page = pages[static_cast<std::size_t>(placed.page)];
        std::uint8_t* target = page.pixels.data() +
                               (static_cast<std::size_t>(placed.y) * static_cast<std::size_t>(page.width) +
                                static_cast<std::size_t>(placed.x)) * 4;
        face.RasterizeColour(glyph.glyph, glyph.size64, box, target, page.width * 4);
        ++page.version;
    } else if (!box.Empty()) {
        placed = Place(coverage, box.Width(), box.Height());
        GlyphAtlasPage& page = pages[static_cast<std::size_t>(placed.page)];
        std::uint8_t* target = page.pixels.data() + static_cast<std::size_t>(placed.y) * static_cast<std::size_t>(page.width) +
                               static_cast<std::size_t>(placed.x);
        face.Rasterize(glyph.glyph, glyph.size64, box, target, page.width);
        ++page.version;
    }
    // Glyphs with an empty box are cached too, with page -1, so they are measured once. Map
    // elements stay put on a rehash, so the returned reference survives later insertions.
    return glyphs.emplace(key, placed).first->second;
}

void GlyphAtlas::FillUvs(TextLayoutResult& layout)
{
    for (std::size_t quad = 0; quad < layout.glyphs.size(); ++quad) {
        TextGlyph& glyph = layout.glyphs[quad];
        if (!glyph.Draws())
            continue;
        const AtlasGlyph& placed = Find(glyph);
        glyph.atlasPage = placed.page;
        // Vertices go by glyph position, skipped glyphs included; corners run top left, top right,
        // bottom right, bottom left.
        TextVertex* v = &layout.vertices[quad * 4];
        v[0].u = placed.u0, v[0].v = placed.v0;
        v[1].u = placed.u1, v[1].v = placed.v0;
        v[2].u = placed.u1, v[2].v = placed.v1;
        v[3].u = placed.u0, v[3].v = placed.v1;
    }
}

} // namespace Engine
