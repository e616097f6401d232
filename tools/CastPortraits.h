#pragma once
// The portraits of the bank's cast: a medallion in the member's colour with a gold rim, the member's
// face and, on a small parchment seal, the thing they are known by (Mott's money bag, Pim's joker
// card, the Fox's wood). Written as portrait_<id>.png, the sprite the bank's cast table names.

#include <string>
#include <vector>

#include "tools/ArtFont.h"
#include "tools/ArtRaster.h"

class CastPortraits {
public:
    struct Look {
        std::string id;
        std::uint32_t colour; // the cast table's colour, 0xRRGGBB
        char32_t face;
        char32_t emblem;
    };

    static const std::vector<Look>& Cast();
    // std::runtime_error when the emoji font lacks one of the look's pictures.
    static ArtRaster Paint(const Look& look, ArtFont& emoji);
};
