/*
 * Paints an ending's medallion in layers, from the shadow up to the small sign on the rim, each
 * layer covering part of the one before. The indicator picks the field's colours and the sign,
 * while the ending's id picks the emblem in the middle. Both emoji go through one helper that
 * scales them into a square and throws when the font lacks them.
 */
#include "tools/EndingArt.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "data/Ending.h"
#include "tools/ArtFont.h"
#include "tools/ArtShapes.h"

namespace {

using S = ArtShapes;

// The same three golds as in the palette of GameArt.cpp, held separately; change both to keep the
// medallions in tone with the other pictures.
const ArtColor Gold = ArtColor::Hex(0xe2b44a);
const ArtColor GoldLight = ArtColor::Hex(0xffe28a);
const ArtColor GoldDark = ArtColor::Hex(0x9c6c18);

struct IndicatorLook {
    char32_t sign;
    ArtColor light;
    ArtColor dark;
};

IndicatorLook LookOf(IndicatorType type)
{
    // Has no default case; a value outside the five falls through to the crown on night blue
    // below.
    switch (type) {
    case IndicatorType::Finance: return {0x1F4B0, ArtColor::Hex(0x3f7a4a), ArtColor::Hex(0x1c3b24)};
    case IndicatorType::Authority: return {0x1F451, ArtColor::Hex(0x6a4a9c), ArtColor::Hex(0x2f1f4c)};
    case IndicatorType::Crime: return {0x1F5E1, ArtColor::Hex(0x9c3a3a), ArtColor::Hex(0x4a1616)};
    case IndicatorType::Military: return {0x1F6E1, ArtColor::Hex(0x6f6a3a), ArtColor::Hex(0x33301a)};
    case IndicatorType::Science: return {0x1F52C, ArtColor::Hex(0x2f7b86), ArtColor::Hex(0x143a40)};
    }
    return {0x1F451, ArtColor::Hex(0x3c4c94), ArtColor::Hex(0x161b3a)};
}

// The ending's id is passed only for the error text, so a failed run tells which picture could not
// be made.
ArtRaster EmojiPicture(ArtFont& font, char32_t codePoint, float size, const std::string& ending)
{
    const auto glyph = font.Emoji(codePoint);
    if (!glyph)
        throw std::runtime_error("the ending " + ending + " needs the colour emoji U+" + std::to_string(codePoint) +
                                 ", which " + font.File().string() + " lacks");
    const int side = static_cast<int>(size);
    ArtRaster picture(side, side);
    // Scales by the longer side to keep the proportions. A glyph of 136 by 128 at size 128 gets a
    // fit of 0.94 and becomes 128 by about 120.5, with some 3.8 pixels free above and below.
    const float fit = size / static_cast<float>(std::max(glyph->Width(), glyph->Height()));
    const float w = glyph->Width() * fit, h = glyph->Height() * fit;
    picture.Draw(*glyph, (size - w) / 2, (size - h) / 2, w, h);
    return picture;
}

} // namespace

char32_t EndingArt::Emblem(const std::string& endingId)
{
    static const std::map<std::string, char32_t> emblems = {
        {"finance_cheese_war", 0x1F9C0},       {"finance_bread_for_all", 0x1F35E},    {"finance_empty_purse", 0x1F45B},
        {"finance_debtors_crown", 0x1F4DC},    {"finance_long_decline", 0x1F4C9},     {"authority_boy_bishop", 0x26EA},
        {"authority_nobles_revolt", 0x1F3F0},  {"authority_crown_ignored", 0x1F5D1},  {"authority_council_rules", 0x1F3DB},
        {"authority_tired_throne", 0x1F4A4},   {"crime_fox_avengers", 0x1F98A},       {"crime_fox_rules", 0x1F319},
        {"crime_thieves_at_gate", 0x1F513},    {"crime_gang_city", 0x1F3DA},          {"crime_outlaw_realm", 0x1F3F4},
        {"military_varn_marches", 0x1F3F9},    {"military_lost_in_woods", 0x1F332},   {"military_army_of_none", 0x1F3F3},
        {"military_generals_coup", 0x1F396},   {"military_last_regiment", 0x1F941},   {"science_burned_books", 0x1F525},
        {"science_mines_over_schools", 0x26CF}, {"science_dark_age", 0x1F56F},        {"science_superstition", 0x1F52E},
        {"science_forgotten_academy", 0x1F5DD},
    };
    // An id without an entry is no error: it gets the scroll, which finance_debtors_crown also
    // uses, so a new ending needs a line here to be told apart.
    const auto found = emblems.find(endingId);
    return found != emblems.end() ? found->second : 0x1F4DC;
}

ArtRaster EndingArt::Paint(ArtFont& emoji, const Ending& ending)
{
    const IndicatorLook look = LookOf(ending.indicator);
    const float c = Size / 2.0f;
    ArtRaster picture(Size, Size);
    // Shadow, gold rim, the indicator's field.
    picture.Fill(S::Moved(S::Circle(c, c, 118), 0, 5), S::Solid(ArtColor::Hex(0x000000, 0.35f)), 10);
    // The gradient runs from 10 to 246, the top and bottom of a circle of radius 118 around 128.
    // The field of radius 104 then leaves a rim 14 wide.
    picture.Fill(S::Circle(c, c, 118), S::VerticalGradient(10, GoldLight, 246, GoldDark));
    picture.Fill(S::Circle(c, c, 104), S::RadialGradient(c, c - 30, 120, look.light, look.dark));
    picture.Stroke(S::Circle(c, c, 96), 2, S::Solid(Gold.WithAlpha(0.6f)));
    const ArtRaster emblem = EmojiPicture(emoji, Emblem(ending.id), 128, ending.id);
    // Centred at y 114 rather than 128, to make room for the roundel, whose top is at 176.
    picture.Draw(emblem, c - 64, c - 78, 128, 128);
    // The indicator's sign in a small gold roundel on the rim.
    picture.Fill(S::Circle(c, 206, 30), S::VerticalGradient(176, GoldLight, 236, GoldDark));
    picture.Fill(S::Circle(c, 206, 25), S::Solid(look.dark));
    // Drawn last, 36 wide around the roundel's centre: 188 + 18 = 206.
    const ArtRaster sign = EmojiPicture(emoji, look.sign, 36, ending.id);
    picture.Draw(sign, c - 18, 188, 36, 36);
    return picture;
}
