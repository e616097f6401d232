/*
 * Checks that the glyph atlas fills in texture coordinates without disturbing the layout. Text is
 * laid out first, FillUvs then places its glyphs on pages and writes page numbers and coordinates
 * into the result, and Find gives the placement back for comparison with the page's pixels.
 */
#include <gtest/gtest.h>

#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

using namespace Engine;

namespace {

TextLayoutSettings Settings(float size)
{
    TextLayoutSettings settings;
    settings.width = 2000.0f;
    settings.height = 400.0f;
    settings.fontSize = size;
    return settings;
}

// Pixels are stored row by row, so a pixel lies at y * width + x. A sum of zero means that nothing
// was drawn in the glyph's rectangle.
int CoverageSum(const GlyphAtlasPage& page, const AtlasGlyph& glyph)
{
    int sum = 0;
    for (int y = glyph.y; y < glyph.y + glyph.height; ++y) {
        for (int x = glyph.x; x < glyph.x + glyph.width; ++x)
            sum += page.pixels[static_cast<std::size_t>(y * page.width + x)];
    }
    return sum;
}

} // namespace

TEST(GlyphAtlas, FillingUvsLeavesPositionsAsTheHeadlessLayoutHasThem)
{
    const TextLayoutResult headless = TextLayout::Layout(Settings(24.0f), u"Quorvane █ Привет");
    TextLayoutResult drawn = headless;
    GlyphAtlas atlas(FontLibrary::Shared(), 256);
    atlas.FillUvs(drawn);

    ASSERT_EQ(drawn.vertices.size(), headless.vertices.size());
    for (std::size_t quad = 0; quad < drawn.QuadCount(); ++quad) {
        // Each quad owns four consecutive vertices. Corner 1 lies to the right of corner 0 and
        // corner 3 below it: y grows upwards while v grows downwards, hence the opposite
        // comparisons.
        const TextVertex* v = &drawn.vertices[quad * 4];
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(v[k].x, headless.vertices[quad * 4 + k].x);
            EXPECT_EQ(v[k].y, headless.vertices[quad * 4 + k].y);
        }
        if (!drawn.glyphs[quad].Draws()) {
            EXPECT_EQ(drawn.glyphs[quad].atlasPage, -1);
            continue;
        }
        const AtlasGlyph& placed = atlas.Find(drawn.glyphs[quad]);
        ASSERT_GE(placed.page, 0);
        EXPECT_EQ(drawn.glyphs[quad].atlasPage, placed.page);
        // The bitmap is exactly the quad's size, so drawing maps texels to pixels one to one.
        EXPECT_FLOAT_EQ(v[1].x - v[0].x, static_cast<float>(placed.width));
        EXPECT_FLOAT_EQ(v[0].y - v[3].y, static_cast<float>(placed.height));
        EXPECT_GE(v[0].u, 0.0f);
        EXPECT_LT(v[0].u, v[1].u);
        EXPECT_LE(v[1].u, 1.0f);
        EXPECT_LT(v[0].v, v[3].v);
        EXPECT_GT(CoverageSum(atlas.Page(static_cast<std::size_t>(placed.page)), placed), 0) << "quad " << quad;
    }
}

TEST(GlyphAtlas, ReusesGlyphsAndOpensPagesWithoutMovingEarlierOnes)
{
    // Pages of 64 pixels are small enough for the alphabet below to need more than one.
    GlyphAtlas atlas(FontLibrary::Shared(), 64);
    TextLayoutResult first = TextLayout::Layout(Settings(30.0f), u"A");
    atlas.FillUvs(first);
    // A copy, so that the later comparison is with the placement as it was before more glyphs came
    // in.
    const AtlasGlyph a = atlas.Find(first.glyphs[0]);
    const std::size_t glyphsAfterFirst = atlas.GlyphCount();

    TextLayoutResult again = TextLayout::Layout(Settings(30.0f), u"AAA");
    atlas.FillUvs(again);
    EXPECT_EQ(atlas.GlyphCount(), glyphsAfterFirst);

    TextLayoutResult many = TextLayout::Layout(Settings(30.0f), u"BCDEFGHIJKLMNOPQRSTUVWXYZ");
    atlas.FillUvs(many);
    EXPECT_GT(atlas.PageCount(), 1u);
    const AtlasGlyph aLater = atlas.Find(first.glyphs[0]);
    EXPECT_EQ(aLater.page, a.page);
    EXPECT_EQ(aLater.x, a.x);
    EXPECT_EQ(aLater.y, a.y);
    EXPECT_GT(CoverageSum(atlas.Page(0), aLater), 0);

    // A glyph larger than a page gets a page of its own size.
    TextLayoutResult huge = TextLayout::Layout(Settings(200.0f), u"W");
    atlas.FillUvs(huge);
    const AtlasGlyph& w = atlas.Find(huge.glyphs[0]);
    EXPECT_GE(atlas.Page(static_cast<std::size_t>(w.page)).width, w.width);
    EXPECT_GT(CoverageSum(atlas.Page(static_cast<std::size_t>(w.page)), w), 0);
}
