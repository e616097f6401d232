/*
 * Checks plain text layout with GoogleTest by calling TextLayout::Layout with a settings object
 * and a string, then inspecting the returned lines, characters, glyphs and vertices. Coordinates
 * are relative to the pivot with y pointing up, so later lines have smaller baselines. Each UTF-16
 * unit has a quad at its index times four even when it draws nothing, and surplus glyphs come
 * after those. Many tests first measure text with one layout and build the rectangle or the
 * expected value from it, which avoids hard-coding font metrics. Tests that expect log messages
 * create a CapturingLogSink before the layout that should log.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/services/Log.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"

using namespace Engine;

namespace {

// The defaults leave ample room for short strings, so a test passes only the dimensions it is
// about.
TextLayoutSettings Settings(float width = 400.0f, float height = 200.0f, float size = 20.0f)
{
    TextLayoutSettings settings;
    settings.width = width;
    settings.height = height;
    settings.fontSize = size;
    return settings;
}

// Tests that corner 1 lies right of corner 0 and corner 0 above corner 3. A collapsed quad fails
// both comparisons.
bool HasArea(const TextLayoutResult& laid, std::size_t unit)
{
    const TextVertex* v = &laid.vertices[unit * 4];
    return v[1].x > v[0].x && v[0].y > v[3].y;
}

// The comparison is exact on purpose: a collapsed quad must have its four corners on one identical
// point, not merely close together.
bool AllAt(const TextLayoutResult& laid, std::size_t unit, float x, float y)
{
    for (int k = 0; k < 4; ++k) {
        const TextVertex& v = laid.vertices[unit * 4 + k];
        if (v.x != x || v.y != y)
            return false;
    }
    return true;
}

} // namespace

// Undrawn units keep a placeholder quad, since without one every later quad would move and index
// times four would find the wrong character. Here 11 units give 44 vertices, though only seven
// units draw.
TEST(TextLayout, FourVerticesPerUtf16UnitWithZeroAreaQuadsWhereNothingIsDrawn)
{
    // Units: A b ' ' c U+2001 d '\n' e <high> <low> f
    const std::u16string text = u"Ab c\u2001d\ne\U0001F600f";
    ASSERT_EQ(text.size(), 11u);
    const TextLayoutResult laid = TextLayout::Layout(Settings(), text);

    ASSERT_EQ(laid.vertices.size(), 4 * text.size());
    ASSERT_EQ(laid.glyphs.size(), text.size());
    ASSERT_EQ(laid.characters.size(), text.size());
    // False falls on the space, the em quad, the newline and the low surrogate. The emoji is drawn
    // by its high half, unit 8.
    const bool draws[] = {true, true, false, true, false, true, false, true, true, false, true};
    for (std::size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(HasArea(laid, i), draws[i]) << "unit " << i;
        EXPECT_EQ(laid.characters[i].visible, draws[i]) << "unit " << i;
        EXPECT_EQ(laid.glyphs[i].Draws(), draws[i]) << "unit " << i;
    }
    // Zero-area quads sit on the pen: the space and em quad where the previous glyph's advance ends,
    // the newline at the end of its line, the low surrogate with its high half.
    ASSERT_EQ(laid.lines.size(), 2u);
    const float baseline0 = laid.lines[0].baseline;
    // Each of these units directly follows a drawn one on the first line, so the pen is that
    // neighbour's cursor plus its advance.
    for (std::size_t i : {2u, 4u, 6u}) {
        const float pen = laid.characters[i - 1].cursorX + laid.characters[i - 1].advance;
        EXPECT_TRUE(AllAt(laid, i, pen, baseline0)) << "unit " << i;
        EXPECT_FLOAT_EQ(laid.characters[i].cursorX, pen);
    }
    EXPECT_TRUE(AllAt(laid, 9, laid.characters[8].cursorX, laid.lines[1].baseline));
    // The em quad is one em wide, so the next letter starts a font size further on.
    EXPECT_NEAR(laid.characters[5].cursorX - laid.characters[4].cursorX, 20.0f, 0.5f);
}

TEST(TextLayout, GlyphsBeyondAClustersUnitsFollowThePerUnitQuads)
{
    // Bengali o-sign splits into two glyphs around the consonant: three glyphs for two units.
    TextLayoutSettings settings = Settings();
    settings.fontFamily = "Noto Sans Bengali";
    TextLayoutResult laid = TextLayout::Layout(settings, u"\u0995\u09CB \u0995");
    ASSERT_EQ(laid.CharacterCount(), 4u);
    // Four units give four quads. The first cluster has two units but three glyphs, so its third
    // glyph becomes quad 4, at vertices 16 to 19.
    ASSERT_EQ(laid.QuadCount(), 5u);
    ASSERT_EQ(laid.vertices.size(), 20u);
    EXPECT_TRUE(laid.glyphs[4].Draws());
    // The surplus glyph belongs to the cluster's first unit and takes its colour.
    laid.SetCharacterColor(0, Color32{9, 9, 9, 9});
    EXPECT_EQ(laid.vertices[16].color, (Color32{9, 9, 9, 9}));
    // Character 3 owns vertices 12 to 15, right before the surplus quad. Colouring it must not
    // spill over into vertex 16.
    laid.SetCharacterColor(3, Color32{1, 1, 1, 1});
    EXPECT_EQ(laid.vertices[16].color, (Color32{9, 9, 9, 9}));
}

TEST(TextLayout, Utf8InputCountsUtf16UnitsAndMalformedBytesBecomeReplacementCharacters)
{
    const TextLayoutResult emoji = TextLayout::Layout(Settings(), std::string_view("a\xF0\x9F\x98\x80"));
    // One unit for the letter and two for the surrogate pair make three quads, or 12 vertices; the
    // four UTF-8 bytes of the emoji do not count.
    EXPECT_EQ(emoji.vertices.size(), 12u);

    CapturingLogSink log;
    // The literal is split because b is a hex digit: written as one piece, the escape would read
    // on as \xFFb.
    const TextLayoutResult bad = TextLayout::Layout(Settings(), std::string_view("a\xFF" "b"));
    ASSERT_EQ(bad.text, u"a\uFFFDb");
    EXPECT_EQ(bad.vertices.size(), 12u);
    EXPECT_TRUE(log.Contains("TextLayout: text is not valid UTF-8; malformed bytes are shown as U+FFFD"));
}

// Empty text still yields a line, so lines[0] can be read here, but there are no quads.
TEST(TextLayout, EmptyTextHasNoVerticesAndOneEmptyLine)
{
    const TextLayoutResult laid = TextLayout::Layout(Settings(), std::u16string());
    EXPECT_TRUE(laid.vertices.empty());
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_EQ(laid.lines[0].length, 0u);
    EXPECT_FLOAT_EQ(laid.preferredWidth, 0.0f);
}

TEST(TextLayout, CyrillicAndFullBlockGetRealGlyphsThroughFallback)
{
    // Noto Sans has Cyrillic but no U+2588, which must come from a fallback face.
    TextLayoutSettings settings = Settings();
    settings.fontFamily = "Noto Sans";
    const std::u16string text = u"Привет\u2588";
    const TextLayoutResult laid = TextLayout::Layout(settings, text);
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_TRUE(HasArea(laid, i)) << "unit " << i;

    FontLibrary& fonts = FontLibrary::Shared();
    // Looks up the face that the family itself resolves to, for comparison with the face recorded
    // on each glyph. Unit 0 is Cyrillic, and unit 6 is the block after the six letters.
    const int primary = fonts.PrimaryFace(fonts.Resolve("Noto Sans", false, false));
    EXPECT_EQ(laid.glyphs[0].face, primary);
    EXPECT_NE(laid.glyphs[6].face, primary);
    const TextVertex* block = &laid.vertices[6 * 4];
    // At font size 20 the quad must be taller than 16, so a small glyph would not pass as a full
    // block.
    EXPECT_GT(block[0].y - block[3].y, 0.8f * settings.fontSize);
}

// The warning is remembered between Layout calls, as the bold layout at the end adds none. The
// family name therefore has to be one that no earlier layout has used, or the first count would
// not be 1.
TEST(TextLayout, UnknownFamilyFallsBackWithAWarning)
{
    CapturingLogSink log;
    TextLayoutSettings settings = Settings();
    settings.fontFamily = "No Such Family Quorvane";
    const TextLayoutResult laid = TextLayout::Layout(settings, u"Hi");
    EXPECT_TRUE(HasArea(laid, 0));
    ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Warning)[0].find("font family 'No Such Family Quorvane' is not installed"),
              std::string::npos);
    settings.fontStyle = FontStyle::Bold;
    EXPECT_TRUE(HasArea(TextLayout::Layout(settings, u"Hi"), 0));
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u); // once per family, not per style
}

TEST(TextLayout, WrapBreaksAtSpacesAndSplitsOnlyWordsLongerThanTheLine)
{
    TextLayoutSettings probe = Settings();
    probe.horizontalOverflow = HorizontalWrapMode::Overflow;
    // Measures the two words unwrapped, so that the next rectangle can be made just wide enough
    // for them in whatever font is in use.
    const float twoWords = TextLayout::Layout(probe, u"aaa bbb").preferredWidth;

    // One extra unit of width absorbs rounding but leaves no room for a third word.
    TextLayoutSettings settings = Settings(twoWords + 1.0f, 200.0f);
    const TextLayoutResult laid = TextLayout::Layout(settings, u"aaa bbb ccc");
    ASSERT_EQ(laid.lines.size(), 2u);
    EXPECT_EQ(laid.lines[0].start, 0u);
    EXPECT_EQ(laid.lines[0].length, 8u); // the space hangs at the end of the first line
    EXPECT_EQ(laid.lines[1].start, 8u);
    // The hanging space counts towards the line's length but not its width; otherwise the line
    // would be wider than the two words.
    EXPECT_NEAR(laid.lines[0].width, twoWords, 0.01f);
    EXPECT_FLOAT_EQ(laid.characters[8].cursorX, laid.lines[1].x);
    EXPECT_TRUE(laid.fits);

    // The same text overflowing stays on one line.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(TextLayout::Layout(settings, u"aaa bbb ccc").lines.size(), 1u);

    // A word wider than the line is split between characters, and does not count as fitting.
    TextLayoutSettings narrow = Settings(30.0f, 500.0f);
    // With no lines cut off at the bottom, all ten letters stay visible, and the false value of
    // fits can only come from the split word.
    narrow.verticalOverflow = VerticalWrapMode::Overflow;
    const TextLayoutResult split = TextLayout::Layout(narrow, u"abcdefghij");
    EXPECT_GT(split.lines.size(), 2u);
    for (const auto& line : split.lines)
        EXPECT_LE(line.width, 30.0f + 0.01f);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_TRUE(split.characters[i].visible);
    EXPECT_FALSE(split.fits);
}

TEST(TextLayout, NewlinesStartLinesAtEvenSteps)
{
    TextLayoutSettings settings = Settings();
    const TextLayoutResult single = TextLayout::Layout(settings, u"a\n\nb\n");
    // A newline belongs to the line it ends, and one at the end of the text opens another line.
    // The lines are "a\n", "\n", "b\n" and an empty one, with lengths 2, 1, 2 and 0.
    ASSERT_EQ(single.lines.size(), 4u);
    EXPECT_EQ(single.lines[1].length, 1u);
    EXPECT_EQ(single.lines[3].length, 0u);
    // The upper baseline comes first because y falls from line to line; this keeps the step
    // positive.
    const float step = single.lines[0].baseline - single.lines[1].baseline;
    EXPECT_GT(step, settings.fontSize);
    EXPECT_NEAR(single.lines[1].baseline - single.lines[2].baseline, step, 0.001f);

    settings.lineSpacing = 2.0f;
    const TextLayoutResult doubled = TextLayout::Layout(settings, u"a\nb");
    // Spacing multiplies the distance between baselines, so 2.0 gives twice the step measured with
    // the default setting.
    EXPECT_NEAR(doubled.lines[0].baseline - doubled.lines[1].baseline, 2.0f * step, 0.001f);
}

// Pairs an anchor with the column and row it should produce. They are written out rather than
// computed from the enum value, so the expectation does not depend on the enum's numbering.
struct AlignmentCase {
    TextAnchor anchor;
    int column; // 0 left, 1 centre, 2 right
    int row;    // 0 upper, 1 middle, 2 lower
};

// Supplies the readable suffix of each test name. The table is indexed by the enum's numeric
// value, so its order must follow TextAnchor. GoogleTest needs these names to be unique and made
// of letters, digits or underscores.
std::string AnchorName(const ::testing::TestParamInfo<AlignmentCase>& info)
{
    static const char* const names[] = {"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                        "MiddleRight", "LowerLeft",  "LowerCenter", "LowerRight"};
    return names[static_cast<int>(info.param.anchor)];
}

class TextLayoutAlignment : public ::testing::TestWithParam<AlignmentCase> {};

TEST_P(TextLayoutAlignment, PlacesTheLineInsideTheRectangleAroundThePivot)
{
    const AlignmentCase c = GetParam();
    TextLayoutSettings settings = Settings(200.0f, 100.0f);
    settings.alignment = c.anchor;
    const TextLayoutResult laid = TextLayout::Layout(settings, u"Hello");
    ASSERT_EQ(laid.lines.size(), 1u);
    const TextLine& line = laid.lines[0];
    const float expectedX[] = {-100.0f, -line.width / 2.0f, 100.0f - line.width};
    EXPECT_NEAR(line.x, expectedX[c.column], 0.01f);
    EXPECT_NEAR(laid.characters[0].cursorX, line.x, 0.01f);
    const float expectedMiddle[] = {50.0f - (line.top - line.bottom) / 2.0f, 0.0f, -50.0f + (line.top - line.bottom) / 2.0f};
    EXPECT_NEAR((line.top + line.bottom) / 2.0f, expectedMiddle[c.row], 0.01f);
}

// Lists each pairing of three columns and three rows once; a new anchor would need a row here and
// a name in AnchorName.
INSTANTIATE_TEST_SUITE_P(AllAnchors, TextLayoutAlignment,
                         ::testing::Values(AlignmentCase{TextAnchor::UpperLeft, 0, 0},
                                           AlignmentCase{TextAnchor::UpperCenter, 1, 0},
                                           AlignmentCase{TextAnchor::UpperRight, 2, 0},
                                           AlignmentCase{TextAnchor::MiddleLeft, 0, 1},
                                           AlignmentCase{TextAnchor::MiddleCenter, 1, 1},
                                           AlignmentCase{TextAnchor::MiddleRight, 2, 1},
                                           AlignmentCase{TextAnchor::LowerLeft, 0, 2},
                                           AlignmentCase{TextAnchor::LowerCenter, 1, 2},
                                           AlignmentCase{TextAnchor::LowerRight, 2, 2}),
                         AnchorName);

TEST(TextLayout, PivotMovesTheOrigin)
{
    TextLayoutSettings settings = Settings(200.0f, 100.0f);
    // Pivot (0, 1) is the upper left corner, so the origin moves there and the text extends to the
    // right and downwards. The expected zeros also rely on the default alignment being upper left.
    settings.pivotX = 0.0f;
    settings.pivotY = 1.0f;
    const TextLayoutResult laid = TextLayout::Layout(settings, u"Hello");
    EXPECT_NEAR(laid.lines[0].x, 0.0f, 0.001f);
    EXPECT_NEAR(laid.lines[0].top, 0.0f, 0.001f);
    EXPECT_LT(laid.vertices[0].y, 0.0f + 0.001f);
}

TEST(TextLayout, TruncateShowsOnlyLinesThatFitWholly)
{
    TextLayoutSettings probe = Settings();
    const TextLayoutResult one = TextLayout::Layout(probe, u"one");
    const float lineHeight = one.preferredHeight;

    // Room for one and a half lines: the second line would fit only in part, so it has to go
    // completely.
    TextLayoutSettings settings = Settings(400.0f, lineHeight * 1.5f);
    const TextLayoutResult truncated = TextLayout::Layout(settings, u"one\ntwo\nthree");
    ASSERT_EQ(truncated.lines.size(), 1u);
    EXPECT_FALSE(truncated.fits);
    // Units 4 to 6 are "two", the first line dropped. Its characters remain in the result with
    // line -1 and collapsed quads.
    for (std::size_t i = 4; i < 7; ++i) {
        EXPECT_EQ(truncated.characters[i].line, -1);
        EXPECT_FALSE(truncated.characters[i].visible);
        EXPECT_FALSE(HasArea(truncated, i));
    }
    // 3 + 1 + 3 + 1 + 5 units: truncation hides characters but does not remove their quads, so
    // indices stay valid.
    EXPECT_EQ(truncated.vertices.size(), 13u * 4u);

    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const TextLayoutResult overflowing = TextLayout::Layout(settings, u"one\ntwo\nthree");
    EXPECT_EQ(overflowing.lines.size(), 3u);
    EXPECT_TRUE(overflowing.characters[5].visible);
}

TEST(TextLayout, BestFitUsesTheLargestSizeThatFits)
{
    const std::u16string text = u"The quick brown fox jumps over the lazy dog and runs far away";
    TextLayoutSettings settings = Settings(200.0f, 60.0f, 14.0f);
    settings.bestFit = true;
    settings.bestFitMinSize = 6;
    settings.bestFitMaxSize = 40;
    const TextLayoutResult laid = TextLayout::Layout(settings, text);

    // Staying strictly between the limits shows that the rectangle decided the size, not the
    // minimum or maximum.
    EXPECT_GT(laid.fontSizeUsed, 6.0f);
    EXPECT_LT(laid.fontSizeUsed, 40.0f);
    EXPECT_TRUE(laid.fits);
    EXPECT_LE(laid.preferredHeight, 60.0f + 0.01f);
    // A line index of -1 would mean the text fitted only because some of it had been cut off.
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_NE(laid.characters[i].line, -1) << "unit " << i;
    for (const auto& line : laid.lines) {
        EXPECT_LE(line.width, 200.0f + 0.01f);
        // The rectangle is 60 high around a centred pivot, so its lower edge is at -30.
        EXPECT_GE(line.bottom, -30.0f - 0.01f);
    }

    TextLayoutSettings larger = settings;
    larger.bestFit = false;
    // Lays the text out at fixed sizes to prove the choice is the largest: one size up must fail
    // to fit, and the chosen size itself must fit.
    larger.fontSize = laid.fontSizeUsed + 1.0f;
    EXPECT_FALSE(TextLayout::Layout(larger, text).fits);
    larger.fontSize = laid.fontSizeUsed;
    EXPECT_TRUE(TextLayout::Layout(larger, text).fits);

    // Short text would fit at larger sizes as well, so the search stops at the maximum.
    EXPECT_EQ(TextLayout::Layout(settings, u"Hi").fontSizeUsed, 40.0f);
    // Nothing fits: the minimum is used.
    settings.height = 1.0f;
    EXPECT_EQ(TextLayout::Layout(settings, text).fontSizeUsed, 6.0f);
}

TEST(TextLayout, PreferredSizeIgnoresTheRectangleWidth)
{
    TextLayoutSettings wide = Settings(1000.0f, 200.0f);
    const TextLayoutResult oneLine = TextLayout::Layout(wide, u"alpha beta gamma");
    TextLayoutSettings narrow = Settings(80.0f, 200.0f);
    const TextLayoutResult wrapped = TextLayout::Layout(narrow, u"alpha beta gamma");
    // Preferred width is that of the unwrapped text, so the 80 wide and 1000 wide rectangles
    // agree. Preferred height does follow the wrapping, and grows with the extra lines.
    EXPECT_FLOAT_EQ(wrapped.preferredWidth, oneLine.preferredWidth);
    EXPECT_NEAR(oneLine.preferredWidth, oneLine.lines[0].width, 0.001f);
    EXPECT_GT(wrapped.lines.size(), 1u);
    EXPECT_GT(wrapped.preferredHeight, oneLine.preferredHeight * 1.5f);
}

TEST(TextLayout, BadSettingsAreClampedNotFatal)
{
    CapturingLogSink log;
    // Negative dimensions, a negative font size and a NaN spacing together must still give the
    // full 7 * 4 = 28 vertices.
    TextLayoutSettings settings = Settings(-5.0f, -5.0f, -3.0f);
    settings.lineSpacing = std::numeric_limits<float>::quiet_NaN();
    const TextLayoutResult laid = TextLayout::Layout(settings, u"abc def");
    EXPECT_EQ(laid.vertices.size(), 28u);
    EXPECT_EQ(log.Count("TextLayout: font size -3 is out of range; clamped to 1..2048"), 1u);
}

TEST(TextLayout, ColourChangeKeepsPositions)
{
    const TextLayoutResult original = TextLayout::Layout(Settings(), u"abc");
    TextLayoutResult recoloured = original;
    ASSERT_TRUE(recoloured.SetCharacterColor(1, Color32{1, 2, 3, 4}));
    // Three units have indices 0 to 2, so 3 is refused, and the loop below also shows that the
    // refused call altered nothing.
    EXPECT_FALSE(recoloured.SetCharacterColor(3, Color32{}));
    for (std::size_t k = 0; k < original.vertices.size(); ++k) {
        EXPECT_EQ(recoloured.vertices[k].x, original.vertices[k].x);
        EXPECT_EQ(recoloured.vertices[k].y, original.vertices[k].y);
        // Character 1 owns vertices 4 to 7.
        const bool changed = k >= 4 && k < 8;
        EXPECT_EQ(recoloured.vertices[k].color, (changed ? Color32{1, 2, 3, 4} : original.vertices[k].color));
    }
}
