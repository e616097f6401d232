/*
 * Builds closures that ArtRaster calls for each pixel: distances that say how far a point is from
 * an edge, and paints that give its colour. Moved, Grown and Without wrap other distances, and
 * Star is itself a grown Polygon. The closures hold their own copies of what they need, so they
 * can outlive the call that made them.
 */
#include "tools/ArtShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

ArtRaster::Distance ArtShapes::RoundedRect(float cx, float cy, float hw, float hh, float radius)
{
    return [=](float x, float y) {
        // Measured from the rectangle shrunk by the radius, which must not exceed hw or hh. With
        // hw 10 and radius 3, a point 10 to the right of the centre has qx = 3, and 3 - 3 = 0 puts
        // it on the edge.
        const float qx = std::fabs(x - cx) - (hw - radius);
        const float qy = std::fabs(y - cy) - (hh - radius);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

ArtRaster::Distance ArtShapes::Circle(float cx, float cy, float radius)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

ArtRaster::Distance ArtShapes::Polygon(std::vector<std::pair<float, float>> points)
{
    return [points = std::move(points)](float x, float y) {
        float nearest = 1e30f;
        bool inside = false;
        // j trails i and starts at the last point, so the outline closes itself.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [ax, ay] = points[i];
            const auto [bx, by] = points[j];
            const float ex = bx - ax, ey = by - ay;
            const float t = std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            nearest = std::min(nearest, std::hypot(x - ax - ex * t, y - ay - ey * t));
            // A ray to the right flips `inside` at each edge it crosses. The first test also rules
            // out ay == by, so the division is never by 0.
            if ((ay > y) != (by > y) && x < ax + (bx - ax) * (y - ay) / (by - ay))
                inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

ArtRaster::Distance ArtShapes::Star(float cx, float cy, float outer, float inner, int points, float rounding)
{
    std::vector<std::pair<float, float>> corners;
    // Shrunk by the rounding first, so the rounded star keeps the asked size.
    const float o = outer - rounding * 1.6f;
    const float n = inner - rounding * 0.6f;
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up, as y grows downwards, and alternates tips with notches: 5 points
        // give 10 corners, 36 degrees apart.
        const float angle = -std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / points;
        const float r = i % 2 ? n : o;
        corners.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    return Grown(Polygon(std::move(corners)), rounding);
}

ArtRaster::Distance ArtShapes::Moved(ArtRaster::Distance shape, float dx, float dy)
{
    return [shape = std::move(shape), dx, dy](float x, float y) { return shape(x - dx, y - dy); };
}

ArtRaster::Distance ArtShapes::Grown(ArtRaster::Distance shape, float amount)
{
    return [shape = std::move(shape), amount](float x, float y) { return shape(x, y) - amount; };
}

ArtRaster::Distance ArtShapes::Without(ArtRaster::Distance shape, ArtRaster::Distance cut)
{
    // Inside only where the point is in the shape and outside the cut, hence the negated distance.
    return [shape = std::move(shape), cut = std::move(cut)](float x, float y) { return std::max(shape(x, y), -cut(x, y)); };
}

ArtRaster::Paint ArtShapes::Solid(ArtColor color)
{
    return [color](float, float) { return color; };
}

ArtRaster::Paint ArtShapes::VerticalGradient(float y0, ArtColor top, float y1, ArtColor bottom)
{
    return [=](float, float y) { return ArtColor::Mix(top, bottom, (y - y0) / (y1 - y0)); };
}

ArtRaster::Paint ArtShapes::RadialGradient(float cx, float cy, float radius, ArtColor inner, ArtColor outer)
{
    return [=](float x, float y) { return ArtColor::Mix(inner, outer, std::hypot(x - cx, y - cy) / radius); };
}
