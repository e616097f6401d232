/*
 * Checks how emoji pass through font choice, layout and the glyph atlas. The layout tests run a
 * UTF-16 text through TextLayout and read the result by text unit: unit i owns glyphs[i],
 * characters[i] and the four vertices from i * 4, and surplus quads follow after the last unit.
 * The atlas tests go further: FillUvs puts the glyphs of a layout on pages, Find tells where one
 * lies, and the pixels are read there. Some expectations name concrete font families, so those
 * fonts must be installed for them to hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf16.h"

using namespace Engine;

namespace {

constexpr float Size = 40.0f;

// A box 3000 wide with horizontal overflow keeps a text on one line, so tests can read lines[0];
// the wrapping test overrides both settings.
TextLayoutSettings Settings(float size = Size)
{
    TextLayoutSettings settings;
    settings.width = 3000.0f;
    settings.height = 600.0f;
    settings.fontSize = size;
    settings.pivotX = 0.0f;
    settings.pivotY = 1.0f;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    return settings;
}

// Face numbers index the shared library here, so this suits only layouts made without a library of
// their own. A negative face gives an empty name instead of a lookup.
std::string Family(const TextLayoutResult& laid, std::size_t unit)
{
    const int face = laid.glyphs[unit].face;
    return face < 0 ? std::string() : FontLibrary::Shared().Face(face).FamilyName();
}

// The quads that draw of units from..to, and every surplus quad (the words around draw none).
std::vector<std::size_t> DrawnQuads(const TextLayoutResult& laid, std::size_t from, std::size_t to)
{
    std::vector<std::size_t> quads;
    for (std::size_t q = 0; q < laid.QuadCount(); ++q) {
        // Quads from CharacterCount() on lie past the text units and always count, so an emoji
        // that falls apart into extra pictures is noticed. With 21 units and an emoji at 10..12,
        // quads 10, 11 and everything from 21 on are considered.
        const bool owned = q >= laid.CharacterCount() || (q >= from && q < to);
        if (laid.glyphs[q].Draws() && owned)
            quads.push_back(q);
    }
    return quads;
}

// page points into the atlas, so a Picture must not outlive it, while glyph is a copy.
struct Picture {
    const GlyphAtlasPage* page = nullptr;
    AtlasGlyph glyph;
    const std::uint8_t* At(int x, int y) const
    {
        // Rows are stored one after another with four bytes per pixel. For a glyph at (10, 3) on a
        // page 256 wide, At(2, 1) starts at byte ((3 + 1) * 256 + 12) * 4 = 4144.
        return &page->pixels[(static_cast<std::size_t>(glyph.y + y) * static_cast<std::size_t>(page->width) +
                              static_cast<std::size_t>(glyph.x + x)) * 4];
    }
};

// The atlas picture of the first quad of a one-emoji text at this size.
Picture Draw(GlyphAtlas& atlas, const std::u16string& emoji, float size)
{
    TextLayoutResult laid = TextLayout::Layout(Settings(size), emoji);
    atlas.FillUvs(laid);
    const AtlasGlyph& glyph = atlas.Find(laid.glyphs[0]);
    return {&atlas.Page(static_cast<std::size_t>(glyph.page)), glyph};
}

// Coverage and colour summed over the picture, colour weighed by coverage, in units of full pixels.
struct Totals {
    double alpha = 0, red = 0, green = 0, blue = 0;
};
Totals Sum(const Picture& picture)
{
    Totals totals;
    for (int y = 0; y < picture.glyph.height; ++y)
        for (int x = 0; x < picture.glyph.width; ++x) {
            const std::uint8_t* p = picture.At(x, y);
            // A pixel with alpha 51 and red 255 adds 0.2 to both alpha and red, so red / alpha
            // gives the mean colour whatever the coverage.
            const double a = p[3] / 255.0;
            totals.alpha += a;
            totals.red += a * p[0] / 255.0;
            totals.green += a * p[1] / 255.0;
            totals.blue += a * p[2] / 255.0;
        }
    return totals;
}

} // namespace

TEST(ColourEmoji, EachSequenceIsOneColourGlyphAboutAnEmWideOnTheLine)
{
    struct Case {
        const char* what;
        std::u16string emoji;
    };
    const std::vector<Case> cases = {
        {"grinning face", u"\U0001F600"},
        {"red heart asked for as emoji", u"\u2764\uFE0F"},
        {"family joined by ZWJ", u"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"flag of France", u"\U0001F1EB\U0001F1F7"},
        {"thumbs up with a skin tone", u"\U0001F44D\U0001F3FD"},
        {"keycap", u"1\uFE0F\u20E3"},
        {"flag of Scotland from tags", u"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"},
        {"woman firefighter with a skin tone", u"\U0001F469\U0001F3FF\u200D\U0001F692"},
    };
    const std::u16string before = u"Long live ", after = u" the king";
    for (const Case& c : cases) {
        const std::u16string text = before + c.emoji + after;
        const TextLayoutResult laid = TextLayout::Layout(Settings(), text);
        // before has 10 units; the grinning face is a surrogate pair, so it spans units 10 and 11
        // and end is 12.
        const std::size_t start = before.size(), end = start + c.emoji.size();
        const std::vector<std::size_t> quads = DrawnQuads(laid, start, end);
        ASSERT_EQ(quads.size(), 1u) << c.what;
        ASSERT_EQ(quads[0], start) << c.what;
        EXPECT_EQ(Family(laid, start), "Noto Color Emoji") << c.what;
        EXPECT_TRUE(laid.glyphs[start].colour) << c.what;
        EXPECT_TRUE(laid.characters[start].visible) << c.what;
        // One cluster: the caret steps over the whole sequence.
        for (std::size_t i = start + 1; i < end; ++i)
            EXPECT_EQ(laid.characters[i].advance, 0.0f) << c.what << " unit " << i;
        const float advance = laid.characters[start].advance;
        EXPECT_GT(advance, 1.0f * Size) << c.what;
        EXPECT_LT(advance, 1.35f * Size) << c.what;
        // The picture stands on the baseline as letters do, within the line, and inside its cell.
        const TextVertex* v = &laid.vertices[start * 4];
        const TextLine& line = laid.lines[0];
        // y grows upwards: v[0] is the top left corner, v[1] lies to its right and v[2] at the
        // bottom. At size 40 the top must be more than 24 above the baseline.
        EXPECT_GT(v[0].y, line.baseline + 0.6f * Size) << c.what;
        EXPECT_LE(v[0].y, line.top + 1.0f) << c.what;
        EXPECT_LT(v[2].y, line.baseline) << c.what;
        EXPECT_GE(v[2].y, line.bottom - 1.0f) << c.what;
        EXPECT_GE(v[0].x, laid.characters[start].cursorX - 1.0f) << c.what;
        EXPECT_LE(v[1].x, laid.characters[start].cursorX + advance + 1.0f) << c.what;
        // The words on either side keep their own font and places.
        EXPECT_EQ(Family(laid, 0), "DejaVu Sans") << c.what;
        EXPECT_EQ(Family(laid, end + 1), "DejaVu Sans") << c.what;
        EXPECT_NEAR(laid.characters[end].cursorX, laid.characters[start].cursorX + advance, 0.01f) << c.what;

        // Inside a sentence read from the right it is the same one picture.
        TextLayoutSettings arabic = Settings();
        arabic.language = "ar";
        const std::u16string words = u"عاش الملك ";
        const TextLayoutResult rightToLeft = TextLayout::Layout(arabic, words + c.emoji + u" اليوم");
        // Units keep their place in the stored text whichever way the line is read, so the same
        // kind of range finds the emoji.
        const std::vector<std::size_t> arabicQuads = DrawnQuads(rightToLeft, words.size(), words.size() + c.emoji.size());
        ASSERT_EQ(arabicQuads.size(), 1u) << c.what << " in Arabic";
        EXPECT_TRUE(rightToLeft.glyphs[arabicQuads[0]].colour) << c.what << " in Arabic";
        EXPECT_NEAR(rightToLeft.characters[words.size()].advance, advance, 0.01f) << c.what << " in Arabic";
    }
}

TEST(ColourEmoji, CharactersThatAreTextByDefaultStayText)
{
    // Digits, "#", "©", "↔", a heart and a dagger without U+FE0F are text, the dagger from a text font
    // though the emoji font has it too; U+FE0E asks for text explicitly.
    const std::u16string text = u"Day 12 #3 \u00A9 \u2194 \u2764 \U0001F5E1 \u263A\uFE0E";
    const TextLayoutResult laid = TextLayout::Layout(Settings(), text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!laid.glyphs[i].Draws())
            continue;
        EXPECT_FALSE(laid.glyphs[i].colour) << "unit " << i;
        EXPECT_NE(Family(laid, i), "Noto Color Emoji") << "unit " << i;
    }
    // The loop skips what draws nothing, so a dagger that had vanished would pass it unnoticed.
    EXPECT_TRUE(laid.characters[text.find(u"\U0001F5E1")].visible);
}

TEST(ColourEmoji, TextTakesACharacterFromATextFontEvenWhereTheEmojiFontIsTheNearerFallback)
{
    // A system may rank the emoji font right after the label's own; a dagger without U+FE0F is still
    // text, from the next font that has it.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("emoji-first-" + std::to_string(::getpid()) + ".conf");
    // The process id in the name keeps parallel runs apart. The stream is a temporary, closed at
    // the end of this statement, so the file is complete before the library reads it.
    std::ofstream(config) << R"(<?xml version="1.0"?>
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <alias binding="strong"><family>DejaVu Sans</family><accept><family>Noto Color Emoji</family></accept></alias>
</fontconfig>
)";
    const char* previous = std::getenv("FONTCONFIG_FILE");
    // Copied because setenv may overwrite the storage that getenv points into.
    const std::string kept = previous ? previous : "";
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    // The library has to take in the configuration as it is built: right after, the variable is
    // put back and the file removed.
    FontLibrary fonts;
    previous ? ::setenv("FONTCONFIG_FILE", kept.c_str(), 1) : ::unsetenv("FONTCONFIG_FILE");
    std::filesystem::remove(config);

    const std::u16string text = u"A \U0001F5E1 \U0001F600";
    const TextLayoutResult laid = TextLayout::Layout(Settings(), text, fonts);
    // Units: A is 0, the dagger 2 and 3, the grinning face 5 and 6.
    ASSERT_TRUE(laid.glyphs[2].Draws());
    EXPECT_FALSE(laid.glyphs[2].colour);
    // Face numbers here belong to fonts, so Family(), which asks the shared library, would look in
    // the wrong place.
    EXPECT_NE(fonts.Face(laid.glyphs[2].face).FamilyName(), "Noto Color Emoji");
    EXPECT_TRUE(laid.glyphs[5].colour);
}

TEST(ColourEmoji, TextAroundAnEmojiLaysOutAsItWouldAlone)
{
    const std::u16string words = u"Ваше Величество, казна пуста";
    const std::u16string withEmoji = words + u" \U0001F451";
    const TextLayoutResult alone = TextLayout::Layout(Settings(), words);
    const TextLayoutResult mixed = TextLayout::Layout(Settings(), withEmoji);
    for (std::size_t q = 0; q < words.size(); ++q) {
        EXPECT_EQ(alone.glyphs[q].face, mixed.glyphs[q].face) << q;
        EXPECT_EQ(alone.glyphs[q].glyph, mixed.glyphs[q].glyph) << q;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(alone.vertices[q * 4 + k].x, mixed.vertices[q * 4 + k].x) << q;
            EXPECT_EQ(alone.vertices[q * 4 + k].y, mixed.vertices[q * 4 + k].y) << q;
        }
    }
    // A line that holds the words but not the emoji wraps before it, never inside it.
    TextLayoutSettings narrow = Settings();
    narrow.horizontalOverflow = HorizontalWrapMode::Wrap;
    // The 8 units to spare at size 40 hold no emoji, which is wider than 40. The joiner and second
    // emoji added below give the cluster an inner place where a wrong break would show.
    narrow.width = alone.preferredWidth + 0.2f * Size;
    const TextLayoutResult wrapped = TextLayout::Layout(narrow, withEmoji + u"\u200D\U0001F525");
    ASSERT_EQ(wrapped.lines.size(), 2u);
    // The words take 28 units and the space is unit 28, so the second line starts at 29.
    EXPECT_EQ(wrapped.lines[1].start, words.size() + 1);
}

TEST(ColourEmoji, TheTextColourLeavesPicturesWhiteAndOnlyItsAlphaFadesThem)
{
    TextLayoutSettings settings = Settings();
    settings.color = {20, 40, 200, 255};
    const std::u16string text = u"A\U0001F600B";
    TextLayoutResult laid = TextLayout::Layout(settings, text);
    // Reads the first vertex of a quad. In this text A is quad 0, the emoji quad 1 and B quad 3,
    // as the emoji takes two units.
    auto colourOf = [&](std::size_t quad) { return laid.vertices[quad * 4].color; };
    EXPECT_EQ(colourOf(0), (Color32{20, 40, 200, 255}));
    EXPECT_EQ(colourOf(1), (Color32{255, 255, 255, 255}));

    laid.SetColor({200, 0, 0, 128});
    EXPECT_EQ(colourOf(0), (Color32{200, 0, 0, 128}));
    EXPECT_EQ(colourOf(1), (Color32{255, 255, 255, 128}));
    EXPECT_EQ(colourOf(3), (Color32{200, 0, 0, 128}));

    // Recolours one unit alone; the green is dropped for the picture and only alpha 0 is taken
    // over.
    ASSERT_TRUE(laid.SetCharacterColor(1, {0, 255, 0, 0}));
    EXPECT_EQ(colourOf(1), (Color32{255, 255, 255, 0}));
    EXPECT_EQ(colourOf(0), (Color32{200, 0, 0, 128}));
}

TEST(ColourEmoji, PicturesGoToColourPagesAndKeepTheirColours)
{
    GlyphAtlas atlas(FontLibrary::Shared(), 256);
    TextLayoutResult laid = TextLayout::Layout(Settings(), u"Ab \U0001F600 \u2764\uFE0F");
    atlas.FillUvs(laid);
    const AtlasGlyph& letter = atlas.Find(laid.glyphs[0]);
    const AtlasGlyph& face = atlas.Find(laid.glyphs[3]);
    const AtlasGlyph& heart = atlas.Find(laid.glyphs[6]);
    // Checked before the casts below, where a negative page would turn into a huge index.
    ASSERT_GE(letter.page, 0);
    ASSERT_GE(face.page, 0);
    EXPECT_FALSE(atlas.Page(static_cast<std::size_t>(letter.page)).colour);
    EXPECT_TRUE(atlas.Page(static_cast<std::size_t>(face.page)).colour);
    EXPECT_EQ(face.page, heart.page);
    EXPECT_EQ(laid.glyphs[3].atlasPage, face.page);
    const GlyphAtlasPage& page = atlas.Page(static_cast<std::size_t>(face.page));
    EXPECT_EQ(page.pixels.size(), static_cast<std::size_t>(page.width * page.height) * 4);

    // The middle of the grinning face is yellow, of the heart red; both opaque.
    const Picture smile{&page, face}, love{&page, heart};
    // A fifth in from the left edge at half height. Bytes run red, green, blue, alpha, so yellow
    // means a high first and second byte and a low third.
    const std::uint8_t* cheek = smile.At(face.width / 5, face.height / 2);
    EXPECT_EQ(cheek[3], 255);
    EXPECT_GT(cheek[0], 200);
    EXPECT_GT(cheek[1], 150);
    EXPECT_LT(cheek[2], 110);
    const std::uint8_t* middle = love.At(heart.width / 2, heart.height / 2);
    EXPECT_EQ(middle[3], 255);
    EXPECT_GT(middle[0], 180);
    EXPECT_LT(middle[1], 80);
    EXPECT_LT(middle[2], 80);
}

TEST(ColourEmoji, ScalingKeepsThePicturesCoverageAndColour)
{
    // Drawn at the strike's own size the picture is the strike's; at other sizes its coverage and its
    // colour weighed by coverage scale with the area, so edges are neither darkened nor lost.
    GlyphAtlas atlas(FontLibrary::Shared(), 512);
    const std::u16string emoji = u"\U0001F600";
    const float strike = 109.0f;
    const Totals whole = Sum(Draw(atlas, emoji, strike));
    // Rules out an empty picture, which would make the divisions below meaningless.
    ASSERT_GT(whole.alpha, 100.0);
    for (float size : {13.0f, 24.0f, 40.5f, 80.0f, 160.0f}) {
        const Totals scaled = Sum(Draw(atlas, emoji, size));
        // At size 24 the area is (24 / 109)² ≈ 0.048 of the strike's, so the summed alpha must
        // shrink by as much.
        const double area = (size / strike) * (size / strike);
        const double tolerance = size < strike ? 0.02 : 0.04;
        EXPECT_NEAR(scaled.alpha / (whole.alpha * area), 1.0, tolerance) << size;
        // Dividing by the alpha sum leaves the mean colour, which must not change with the size.
        EXPECT_NEAR(scaled.red / scaled.alpha, whole.red / whole.alpha, 0.02) << size;
        EXPECT_NEAR(scaled.green / scaled.alpha, whole.green / whole.alpha, 0.02) << size;
        EXPECT_NEAR(scaled.blue / scaled.alpha, whole.blue / whole.alpha, 0.02) << size;
    }
}

