#pragma once
// The endings' pictures: a medallion in the colour of the indicator that ended the reign, its emblem
// (a colour emoji of the ending's own) in the middle and the indicator's sign on the rim below, so
// each ending is told apart at a glance and its silhouette still shows the medallion's shape.

#include <string>

#include "tools/ArtRaster.h"

class ArtFont;
struct Ending;

class EndingArt {
public:
    static constexpr int Size = 256;

    // The emblem of the ending (a code point of the colour emoji font).
    static char32_t Emblem(const std::string& endingId);
    // Throws std::runtime_error naming the ending when the font lacks its emoji.
    static ArtRaster Paint(ArtFont& emoji, const Ending& ending);
};
