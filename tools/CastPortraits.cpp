#include "tools/CastPortraits.h"

#include <algorithm>
#include <stdexcept>

#include "tools/ArtShapes.h"

namespace {

using S = ArtShapes;

const ArtColor Gold = ArtColor::Hex(0xe2b44a);
const ArtColor GoldDark = ArtColor::Hex(0x9c6c18);
const ArtColor Parchment = ArtColor::Hex(0xfbf4e2);
const ArtColor ParchmentDark = ArtColor::Hex(0xecdab2);

ArtRaster Glyph(ArtFont& emoji, char32_t codePoint)
{
    auto glyph = emoji.Emoji(codePoint);
    if (!glyph)
        throw std::runtime_error(emoji.File().string() + " has no colour emoji U+" + std::to_string(codePoint));
    return std::move(*glyph);
}

void DrawFitted(ArtRaster& picture, const ArtRaster& glyph, float cx, float cy, float size)
{
    const float fit = size / std::max(glyph.Width(), glyph.Height());
    const float w = glyph.Width() * fit, h = glyph.Height() * fit;
    picture.Draw(glyph, cx - w / 2, cy - h / 2, w, h);
}

} // namespace

const std::vector<CastPortraits::Look>& CastPortraits::Cast()
{
    static const std::vector<Look> cast = {
        {"mott", 0x7A5A1E, 0x1F9D0, 0x1F4B0},   // the treasurer: a monocle, the money bag
        {"lyss", 0x7B4FA8, 0x1F9D9, 0x2697},    // the alchemist: the mage, the alembic
        {"eudo", 0xB8323A, 0x1F474, 0x26EA},    // the archbishop: the old man, the church
        {"quill", 0x2B2B36, 0x1F575, 0x1F5DD},  // the spymaster: the detective, the old key
        {"varga", 0x5A6B2F, 0x1F482, 0x2694},   // the general: the guard, the crossed swords
        {"pim", 0xE0672B, 0x1F921, 0x1F0CF},    // the jester: the clown, the joker card
        {"tamsin", 0x66707E, 0x1F469, 0x26CF},  // the miners' leader of the Grey Hills: the woman, the pick
        {"ravel", 0x2F7E8C, 0x1F934, 0x1F3B2},  // the gambling duke: the prince, the die
        {"fox", 0x2E6B3F, 0x1F98A, 0x1F332},    // the Fox of Hallow Wood: the fox, the wood
        {"envoy", 0x2E5FA3, 0x1F935, 0x1F3A9},  // the envoy of Varn: the dress coat, the hat
    };
    return cast;
}

ArtRaster CastPortraits::Paint(const Look& look, ArtFont& emoji)
{
    constexpr float Size = 256, C = Size / 2;
    ArtRaster portrait(static_cast<int>(Size), static_cast<int>(Size));
    const ArtColor colour = ArtColor::Hex(look.colour);
    const ArtColor light = ArtColor::Mix(colour, ArtColor::Hex(0xffffff), 0.35f);
    const ArtColor dark = ArtColor::Mix(colour, ArtColor::Hex(0x000000), 0.45f);
    // The medallion: a soft shadow, the disc in the member's colour lit from above, the gold rim.
    portrait.Fill(S::Moved(S::Circle(C, C, 112), 0, 5), S::Solid(ArtColor::Hex(0x000000, 0.35f)), 9);
    portrait.Fill(S::Circle(C, C, 112), S::RadialGradient(C, C - 40, 150, light, dark));
    portrait.Stroke(S::Circle(C, C, 108), 7, S::Solid(Gold));
    portrait.Stroke(S::Circle(C, C, 99), 2, S::Solid(Gold.WithAlpha(0.55f)));
    portrait.Stroke(S::Circle(C, C, 113), 2, S::Solid(GoldDark));
    // The face, large and a little above the centre.
    DrawFitted(portrait, Glyph(emoji, look.face), C - 6, C - 6, 150);
    // The seal with the emblem, over the rim at the lower right.
    const float sx = 192, sy = 194, r = 46;
    portrait.Fill(S::Moved(S::Circle(sx, sy, r), 0, 3), S::Solid(ArtColor::Hex(0x000000, 0.35f)), 5);
    portrait.Fill(S::Circle(sx, sy, r), S::VerticalGradient(sy - r, Parchment, sy + r, ParchmentDark));
    portrait.Stroke(S::Circle(sx, sy, r - 2), 4, S::Solid(Gold));
    DrawFitted(portrait, Glyph(emoji, look.emblem), sx, sy, 58);
    return portrait;
}
