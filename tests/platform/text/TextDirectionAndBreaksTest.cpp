/*
 * Lays out short UTF-16 strings and checks on which side each character lands, which font draws it
 * and where lines wrap. A test builds its box with Settings, passes it to TextLayout::Layout and
 * reads the result. The characters and glyphs of that result are indexed by UTF-16 unit, so an
 * index from Find can go straight into Centre or FaceFamily. The direction tests compare cell
 * centres along x, while the break tests sweep many box widths and look at the unit that starts
 * each wrapped line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf16.h"

using namespace Engine;

namespace {

TextLayoutSettings Settings(std::string language, float width = 600.0f, float height = 400.0f)
{
    TextLayoutSettings settings;
    settings.width = width;
    settings.height = height;
    settings.fontSize = 24.0f;
    // With this pivot the box runs from x = 0 to x = width, so the right edge that the tests
    // expect at the default width is 600.
    settings.pivotX = 0.0f;
    settings.pivotY = 1.0f;
    settings.language = std::move(language);
    return settings;
}

// Centre of a unit's cell, in the order a reader's eye meets it on the screen.
float Centre(const TextLayoutResult& laid, std::size_t unit)
{
    // A cell at cursorX 10 with an advance of 8 has its centre at 14; a unit without an advance
    // has it at cursorX itself.
    return laid.characters[unit].cursorX + laid.characters[unit].advance / 2.0f;
}

std::size_t Find(const std::u16string& text, std::u16string_view piece)
{
    const std::size_t at = text.find(piece);
    EXPECT_NE(at, std::u16string::npos);
    return at;
}

std::string FaceFamily(const TextLayoutResult& laid, std::size_t unit)
{
    const int face = laid.glyphs[unit].face;
    // A negative face means that no font was chosen for the unit, so it is answered here and never
    // passed to Face.
    return face < 0 ? std::string() : FontLibrary::Shared().Face(face).FamilyName();
}

} // namespace

TEST(TextDirection, AnArabicSentenceReadsRightToLeftWithALatinNameAndANumberInTheirOwnOrder)
{
    // "Bob said he has 25 camels."
    const std::u16string text = u"قال Bob إن لديه 25 جملًا.";
    const TextLayoutResult laid = TextLayout::Layout(Settings("ar"), text);
    // Comparing x says something about reading order only while everything stands on one line.
    ASSERT_EQ(laid.lines.size(), 1u);

    const std::size_t said = Find(text, u"قال");
    const std::size_t name = Find(text, u"Bob");
    const std::size_t has = Find(text, u"لديه");
    const std::size_t number = Find(text, u"25");
    const std::size_t camels = Find(text, u"جملًا");
    const std::size_t stop = text.size() - 1;

    // Arabic words run from the right: the first word is rightmost, the full stop ends on the left.
    EXPECT_GT(Centre(laid, said), Centre(laid, name));
    EXPECT_GT(Centre(laid, name + 2), Centre(laid, has));
    // In the number the second digit is the rightmost and the first the leftmost, so this check
    // and the next place the whole number between the two Arabic words.
    EXPECT_GT(Centre(laid, has), Centre(laid, number + 1));
    EXPECT_GT(Centre(laid, number), Centre(laid, camels));
    // The bound leaves out the full stop itself; the small tolerance lets a unit with the same
    // centre pass.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        EXPECT_LT(Centre(laid, stop), Centre(laid, i) + 0.01f) << i;
    // Within the Arabic word letters go leftwards; the name and the number keep their own direction.
    EXPECT_GT(Centre(laid, said), Centre(laid, said + 1));
    EXPECT_GT(Centre(laid, said + 1), Centre(laid, said + 2));
    EXPECT_LT(Centre(laid, name), Centre(laid, name + 1));
    EXPECT_LT(Centre(laid, name + 1), Centre(laid, name + 2));
    EXPECT_LT(Centre(laid, number), Centre(laid, number + 1));
    // The flag belongs to the unit, not to the paragraph: the Latin name is left-to-right inside a
    // right-to-left sentence.
    EXPECT_TRUE(laid.characters[said].rightToLeft);
    EXPECT_FALSE(laid.characters[name].rightToLeft);

    // A right-to-left paragraph aligned to the start sits against the right edge.
    float right = 0.0f;
    for (const TextCharacter& character : laid.characters)
        right = std::max(right, character.cursorX + character.advance);
    // The furthest character edge and the line's own box are checked separately, so the two have
    // to agree on where the text ends.
    EXPECT_NEAR(right, 600.0f, 0.5f);
    EXPECT_NEAR(laid.lines[0].x + laid.lines[0].width, 600.0f, 0.5f);

    // Reading enters a right-to-left letter from its right edge.
    EXPECT_FLOAT_EQ(laid.characters[said].readingX, laid.characters[said].cursorX + laid.characters[said].advance);
    EXPECT_FLOAT_EQ(laid.characters[name].readingX, laid.characters[name].cursorX);
}

TEST(TextDirection, ArabicLettersJoinInTheArabicFont)
{
    // Both strings begin with the same letter, but here it has no neighbour to join.
    const TextLayoutResult alone = TextLayout::Layout(Settings("ar"), std::u16string(u"ل"));
    const TextLayoutResult joined = TextLayout::Layout(Settings("ar"), std::u16string(u"لديه"));
    // Both units must draw something before their glyph numbers are worth comparing.
    ASSERT_TRUE(alone.glyphs[0].Draws());
    ASSERT_TRUE(joined.glyphs[0].Draws());
    EXPECT_NE(alone.glyphs[0].glyph, joined.glyphs[0].glyph) << "an initial lam is not the isolated one";
    EXPECT_EQ(FaceFamily(joined, 0), "Noto Sans Arabic");
    // Lam and alef become one ligature: one cluster, drawn by its first unit.
    const TextLayoutResult lamAlef = TextLayout::Layout(Settings("ar"), std::u16string(u"لا"));
    EXPECT_GT(lamAlef.characters[0].advance, 0.0f);
    // The ligature's whole width is counted on unit 0, so adding up the advances counts it once.
    EXPECT_EQ(lamAlef.characters[1].advance, 0.0f);
}

TEST(TextDirection, LeftToRightTextLaysOutTheSameInAnyInterfaceLanguage)
{
    const std::u16string text = u"Treasurer Mott (42) bows low: \"Your Majesty!\"";
    // The box is half the default width, so that wrapping is part of the comparison too.
    const TextLayoutResult english = TextLayout::Layout(Settings("en", 300.0f), text);
    for (const char* language : {"ar", "ja", "pl"}) {
        const TextLayoutResult other = TextLayout::Layout(Settings(language, 300.0f), text);
        // Equal sizes are required first because the loop uses one index for both arrays. The
        // positions are then compared exactly, without a tolerance.
        ASSERT_EQ(other.vertices.size(), english.vertices.size()) << language;
        for (std::size_t k = 0; k < english.vertices.size(); ++k) {
            EXPECT_EQ(other.vertices[k].x, english.vertices[k].x) << language << " vertex " << k;
            EXPECT_EQ(other.vertices[k].y, english.vertices[k].y) << language << " vertex " << k;
        }
    }
}

TEST(TextDirection, AForcedDirectionOverridesTheFirstLetter)
{
    TextLayoutSettings settings = Settings("en");
    // The language and the first letter both point left to right, so only this setting can move
    // the line to the right edge.
    settings.direction = TextDirection::RightToLeft;
    const TextLayoutResult laid = TextLayout::Layout(settings, std::u16string(u"Bob"));
    EXPECT_NEAR(laid.lines[0].x + laid.lines[0].width, 600.0f, 0.5f) << "right aligned as a right-to-left paragraph";
    EXPECT_LT(Centre(laid, 0), Centre(laid, 1)) << "a Latin name still reads left to right";
}

TEST(LineBreaks, JapaneseBreaksBetweenCharactersButNeverBeforeClosingMarksOrSmallKana)
{
    const std::u16string text =
        u"「ちょっと待ってください」と、ジャーナリストは言った。キャッシュレス決済（電子マネー）が、"
        u"ようやく王国にも広まりつつある。ショッピングモールでは、みんなスマートフォンで払っている。";
    const std::u16string neverFirst = u"」）、。ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶー";
    const std::u16string neverLast = u"「（";
    std::size_t multiLine = 0;
    for (float width = 140.0f; width <= 480.0f; width += 5.0f) {
        // The generous height leaves the width as the only limit that can affect fits.
        const TextLayoutResult laid = TextLayout::Layout(Settings("ja", width, 2000.0f), text);
        ASSERT_GE(laid.lines.size(), 1u);
        multiLine += laid.lines.size() > 1;
        EXPECT_TRUE(laid.fits) << "every line breaks at an allowed place, width " << width;
        for (std::size_t k = 1; k < laid.lines.size(); ++k) {
            const TextLine& line = laid.lines[k];
            ASSERT_GT(line.start, 0u);
            EXPECT_EQ(neverFirst.find(text[line.start]), std::u16string::npos)
                << "width " << width << " line " << k << " starts with " << Utf16::ToUtf8(text.substr(line.start, 1));
            EXPECT_EQ(neverLast.find(text[line.start - 1]), std::u16string::npos)
                << "width " << width << " line " << k - 1 << " ends with " << Utf16::ToUtf8(text.substr(line.start - 1, 1));
            EXPECT_LE(line.width, width + 0.01f);
        }
    }
    // The sweep tries 69 widths, from 140 to 480 in steps of 5. More than 40 of them must wrap, or
    // the checks on line starts and ends would hardly run.
    EXPECT_GT(multiLine, 40u);
}

TEST(LineBreaks, JapaneseTextDrawsInTheJapaneseFontAndALatinNameOrEmojiInAnyLanguage)
{
    const std::u16string text = u"ボブ王 Bob 😀 قال";
    for (const char* language : {"ja", "ar", "pl", "en"}) {
        const TextLayoutResult laid = TextLayout::Layout(Settings(language), text);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A space draws nothing, and a low surrogate is the second half of an emoji that
            // CodePointAt already read from its first unit.
            if (text[i] == u' ' || Utf16::IsLowSurrogate(text[i]))
                continue;
            EXPECT_TRUE(laid.characters[i].visible) << language << " unit " << i;
            const int face = laid.glyphs[i].face;
            ASSERT_GE(face, 0);
            std::size_t length = 1;
            EXPECT_TRUE(FontLibrary::Shared().Face(face).HasCodePoint(Utf16::CodePointAt(text, i, &length)))
                << language << " unit " << i << " draws a missing-glyph box";
        }
        // Unit 0 is katakana, and the interface language must not change the font picked for it.
        EXPECT_EQ(FaceFamily(laid, 0), "Noto Sans CJK JP") << language;
    }
}

TEST(LineBreaks, LatinTextStillBreaksAtSpacesAndKeepsPunctuationWithItsWord)
{
    // A space before "?" is no place to break, so the mark stays with its word.
    const std::u16string text = u"Combien de jours tiendrez-vous ? Battez les records !";
    for (float width = 160.0f; width <= 600.0f; width += 5.0f) {
        const TextLayoutResult laid = TextLayout::Layout(Settings("fr", width, 2000.0f), text);
        for (std::size_t k = 1; k < laid.lines.size(); ++k) {
            // When the mark does not fit, the text it is tied to must move down with it. A space
            // at the break stays with the line before, so no line may start with one.
            const char16_t first = text[laid.lines[k].start];
            EXPECT_NE(first, u'?') << width;
            EXPECT_NE(first, u'!') << width;
            EXPECT_NE(first, u' ') << width;
        }
    }
}
