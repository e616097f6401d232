/*
 * Exercises the rich text path with GoogleTest, from tagged source to tag-free text with style
 * spans and links, and on to laid-out quads. The parser tests check the output of
 * RichTextMarkup::Parse directly, while the layout tests feed tagged strings to
 * RichTextLayout::Layout and read its result back. Both halves index by tag-free UTF-16 unit:
 * character i owns vertices i * 4 to i * 4 + 3, and spans, links and sourceIndex use the same
 * numbering. The tests share no mutable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/text/RichTextLayout.h"
#include "platform/text/RichTextMarkup.h"
#include "platform/text/Utf16.h"

using namespace Engine;

namespace {

// The colour differs from every tag colour used below, so a vertex shows whether its colour came
// from the label or from a tag.
TextLayoutSettings Settings()
{
    TextLayoutSettings settings;
    settings.width = 600.0f;
    settings.height = 200.0f;
    settings.fontSize = 20.0f;
    settings.color = Color32{10, 20, 30, 255};
    return settings;
}

// Ranges are half-open: a span with start 7 and length 2 covers 7 and 8 but not 9. The result
// refers into markup.spans, so the markup must outlive it. A miss records a non-fatal failure and
// returns a default span, so the caller runs on; that span is static to keep the reference valid.
const RichTextSpan& SpanAt(const RichTextMarkup& markup, std::size_t index)
{
    for (const auto& span : markup.spans) {
        if (index >= span.start && index < span.start + span.length)
            return span;
    }
    static const RichTextSpan none;
    ADD_FAILURE() << "no span covers " << index;
    return none;
}

} // namespace

TEST(RichTextMarkup, TagsStyleTheTagFreeText)
{
    const RichTextMarkup markup = RichTextMarkup::Parse(std::string_view(
        "<b>B</b><i>I</i><color=#FF000080>C</color><color=red>N</color><color=\"#0f0\">Q</color>"
        "<size=30>S</size><size=150%>P</size><link=\"home\">L<b>k</b></link>x"));
    // Every index below counts in this string (B is 0, L is 7, x is 9), so a mismatch has to stop
    // the test here.
    ASSERT_EQ(markup.text, u"BICNQSPLkx");
    EXPECT_TRUE(SpanAt(markup, 0).bold);
    EXPECT_FALSE(SpanAt(markup, 0).italic);
    EXPECT_TRUE(SpanAt(markup, 1).italic);
    // The fourth hex pair is alpha, 0x80 = 128. Colours given without one are opaque, and the
    // short form doubles each digit, so #0f0 reads as 00ff00.
    EXPECT_EQ(SpanAt(markup, 2).color, (Color32{255, 0, 0, 128}));
    EXPECT_EQ(SpanAt(markup, 3).color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(SpanAt(markup, 4).color, (Color32{0, 255, 0, 255}));
    // A bare number is stored as a size in pixels, a percentage as a factor: 150% becomes 1.5.
    EXPECT_EQ(SpanAt(markup, 5).sizePixels, 30.0f);
    EXPECT_EQ(SpanAt(markup, 6).sizeScale, 1.5f);
    EXPECT_FALSE(SpanAt(markup, 9).color.has_value());
    EXPECT_FALSE(SpanAt(markup, 9).bold);

    ASSERT_EQ(markup.links.size(), 1u);
    EXPECT_EQ(markup.links[0].id, "home");
    EXPECT_EQ(markup.links[0].start, 7u);
    EXPECT_EQ(markup.links[0].length, 2u);
    EXPECT_EQ(markup.LinkAt(8), 0);
    EXPECT_TRUE(SpanAt(markup, 8).bold);
    EXPECT_EQ(markup.LinkAt(9), -1);
}

// A closing tag undoes only the innermost open tag of its kind. After the first </color> the
// letter c goes back to red, and after the second d has no colour. The doubled <b> works the same
// way: f (5) is still bold after one </b>, g (6) is not.
TEST(RichTextMarkup, TagsNestAndCloseInnermostFirst)
{
    const RichTextMarkup markup =
        RichTextMarkup::Parse(std::u16string_view(u"<color=red>a<color=blue>b</color>c</color>d<b><b>e</b>f</b>g"));
    ASSERT_EQ(markup.text, u"abcdefg");
    EXPECT_EQ(SpanAt(markup, 0).color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(SpanAt(markup, 1).color, (Color32{0, 0, 255, 255}));
    EXPECT_EQ(SpanAt(markup, 2).color, (Color32{255, 0, 0, 255}));
    EXPECT_FALSE(SpanAt(markup, 3).color.has_value());
    EXPECT_TRUE(SpanAt(markup, 5).bold);
    EXPECT_FALSE(SpanAt(markup, 6).bold);
}

// A rejected tag must keep its characters in the text rather than vanish. In the "<<b>x" case the
// first bracket stays literal while the <b> right after it still counts as a tag, which leaves
// "<x".
TEST(RichTextMarkup, MalformedOrUnknownTagsStayLiteral)
{
    const struct {
        std::u16string_view markup;
        std::u16string_view text;
    } cases[] = {
        {u"<color=#12>x", u"<color=#12>x"},
        {u"<color=notacolour>x", u"<color=notacolour>x"},
        {u"<unknown>x</unknown>", u"<unknown>x</unknown>"},
        {u"a < b > c", u"a < b > c"},
        {u"a <b", u"a <b"},
        {u"<size=abc>x", u"<size=abc>x"},
        {u"<size=-4>x", u"<size=-4>x"},
        {u"<b=1>x", u"<b=1>x"},
        {u"</b=1>x", u"</b=1>x"},
        {u"<<b>x", u"<x"},
        {u"<link=\"open>x", u"<link=\"open>x"},
        {u"<>x", u"<>x"},
        {u"</color></b></link>x", u"x"}, // closing with nothing open: dropped
    };
    for (const auto& c : cases) {
        const RichTextMarkup markup = RichTextMarkup::Parse(c.markup);
        EXPECT_EQ(markup.text, c.text) << Utf16::ToUtf8(c.markup);
    }
}

// In the source, a and b sit at 3 and 4 behind the three characters of <b>, and c sits at 9
// because </b> takes up 5 to 8.
TEST(RichTextMarkup, MapsTagFreeCharactersToTheirSource)
{
    const RichTextMarkup markup = RichTextMarkup::Parse(std::u16string_view(u"<b>ab</b>c"));
    EXPECT_EQ(markup.sourceIndex, (std::vector<std::size_t>{3, 4, 9}));
}

TEST(RichTextMarkup, ArbitraryMarkupNeverBreaksLayout)
{
    // The fixed seed makes each run produce the same markups, so a failure can be reproduced.
    std::mt19937 random(7);
    // Surrogate halves come one at a time, so lone ones occur as well as pairs.
    std::u16string alphabet = u"<>=/#\"' abiklnorsz0123456789%\n\u2588\t";
    alphabet += static_cast<char16_t>(0xD83D);
    alphabet += static_cast<char16_t>(0xDE00);
    for (int round = 0; round < 300; ++round) {
        std::u16string markup;
        // Lengths run from 0 to 39, so empty markup can occur too.
        const int length = static_cast<int>(random() % 40);
        for (int k = 0; k < length; ++k)
            markup.push_back(alphabet[random() % alphabet.size()]);
        const RichTextLayout laid = RichTextLayout::Layout(Settings(), std::u16string_view(markup));
        // Colouring and hit tests find a character by its index times four, so tags, broken or
        // not, must not shift quads against characters. The assertion ends the test at the first
        // offending markup and prints it.
        ASSERT_EQ(laid.Result().vertices.size(), laid.CharacterCount() * 4) << Utf16::ToUtf8(markup);
        ASSERT_EQ(laid.Markup().sourceIndex.size(), laid.CharacterCount());
    }
}

TEST(RichTextLayout, CharactersOwnTheirQuadsAndStyleTheirGlyphs)
{
    TextLayoutSettings settings = Settings();
    // An alpha other than 255 is needed to tell the label's fade from the opaque alpha of the red
    // tag.
    settings.color.a = 100;
    const RichTextLayout laid =
        RichTextLayout::Layout(settings, std::string_view("<b>H</b>H<size=40>H</size><color=#ff0000>H</color>"));
    ASSERT_EQ(laid.CharacterCount(), 4u);
    // Character 3 starts at 3 * 4 = 12; index 4 is one past the end and gives -1.
    EXPECT_EQ(laid.FirstVertexOfCharacter(3), 12);
    EXPECT_EQ(laid.FirstVertexOfCharacter(4), -1);

    const auto& result = laid.Result();
    EXPECT_NE(result.glyphs[0].face, result.glyphs[1].face); // a bold face
    // Corner 0 is at the top and corner 3 at the bottom with y pointing up, so the difference is
    // positive.
    auto height = [&](std::size_t i) { return result.vertices[i * 4].y - result.vertices[i * 4 + 3].y; };
    // The third H is set at 40 against the label's 20, hence twice the height, with some tolerance
    // because quads need not scale exactly.
    EXPECT_NEAR(height(2), 2.0f * height(1), 1.5f);
    EXPECT_EQ(result.vertices[4].color, (Color32{10, 20, 30, 100}));
    // A tag colour keeps the label's fade.
    EXPECT_EQ(result.vertices[12].color, (Color32{255, 0, 0, 100}));
    // The reported size is the label's own, not the 40 from the size tag.
    EXPECT_EQ(result.fontSizeUsed, 20.0f);
}

TEST(RichTextLayout, RecolouringOneCharacterChangesOnlyItsVertices)
{
    const RichTextLayout original = RichTextLayout::Layout(Settings(), std::string_view("<b>ab</b>c\u2588"));
    // Recolouring works on a copy, so the untouched original can serve as the reference.
    RichTextLayout recoloured = original;
    // The index counts tag-free characters: 3 is the block after a, b and c. With four characters,
    // index 4 is refused.
    ASSERT_TRUE(recoloured.SetCharacterColor(3, Color32{1, 2, 3, 0}));
    EXPECT_FALSE(recoloured.SetCharacterColor(4, Color32{}));

    const auto& before = original.Result().vertices;
    const auto& after = recoloured.Result().vertices;
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(after[k].x, before[k].x);
        EXPECT_EQ(after[k].y, before[k].y);
        // Character 3 owns the last four vertices, 12 to 15; everything before them must keep its
        // colour.
        EXPECT_EQ(after[k].color, (k >= 12 ? Color32{1, 2, 3, 0} : before[k].color)) << k;
    }
}

TEST(RichTextLayout, LinkHitTestFindsTheLinkUnderAPoint)
{
    const RichTextLayout laid = RichTextLayout::Layout(
        Settings(), std::string_view("go <link=\"home\">home</link> or <link=away>away</link>"));
    ASSERT_EQ(laid.Links().size(), 2u);
    // Corners 0 and 1 span the quad's width and corners 0 and 3 its height, so averaging each pair
    // gives the middle. Indices count in the tag-free "go home or away".
    auto centre = [&](std::size_t i, float& x, float& y) {
        const TextVertex* quad = &laid.Result().vertices[i * 4];
        x = (quad[0].x + quad[1].x) / 2.0f;
        y = (quad[0].y + quad[3].y) / 2.0f;
    };
    float x, y;
    centre(4, x, y); // the 'o' of "home"
    EXPECT_EQ(laid.FindLinkAt(x, y), 0);
    EXPECT_EQ(laid.LinkId(0), "home");
    centre(12, x, y); // the 'w' of "away"
    EXPECT_EQ(laid.FindLinkAt(x, y), 1);
    EXPECT_EQ(laid.LinkId(1), "away");
    centre(0, x, y); // the 'g' of "go"
    EXPECT_EQ(laid.FindLinkAt(x, y), -1);
    // The rectangle is only 200 high, so 1000 further up is outside all of the text.
    EXPECT_EQ(laid.FindLinkAt(x, y + 1000.0f), -1);
    // Ids outside the list give an empty string, so the -1 from FindLinkAt can be passed on
    // without a check.
    EXPECT_EQ(laid.LinkId(-1), "");
    EXPECT_EQ(laid.LinkId(2), "");
}
