#pragma once
// Signed distance functions (pixels, negative inside) and paints the art tool builds its pictures from.

#include <utility>
#include <vector>

#include "tools/ArtRaster.h"

class ArtShapes {
public:
    ArtShapes() = delete;

    static ArtRaster::Distance RoundedRect(float centreX, float centreY, float halfWidth, float halfHeight, float radius);
    static ArtRaster::Distance Circle(float centreX, float centreY, float radius);
    static ArtRaster::Distance Polygon(std::vector<std::pair<float, float>> points);
    // A star of `points` tips pointing up, its corners rounded by `rounding` pixels.
    static ArtRaster::Distance Star(float centreX, float centreY, float outer, float inner, int points, float rounding);

    static ArtRaster::Distance Moved(ArtRaster::Distance shape, float dx, float dy);
    // Grown outwards (negative: shrunk) by `amount` pixels.
    static ArtRaster::Distance Grown(ArtRaster::Distance shape, float amount);
    static ArtRaster::Distance Without(ArtRaster::Distance shape, ArtRaster::Distance cut);

    static ArtRaster::Paint Solid(ArtColor color);
    // From `top` at y0 to `bottom` at y1, held beyond both.
    static ArtRaster::Paint VerticalGradient(float y0, ArtColor top, float y1, ArtColor bottom);
    static ArtRaster::Paint RadialGradient(float centreX, float centreY, float radius, ArtColor inner, ArtColor outer);
};
