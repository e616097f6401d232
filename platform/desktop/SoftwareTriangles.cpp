/*
 * Decides whether an indexed mesh is within the software rasteriser's integer range, recognises
 * two triangles that form a plain rectangle, and splits oversized triangles into small ones.
 * NeedCutting and AsQuad only inspect the mesh and report; Cut appends new vertices and indices to
 * the caller's vectors. Cut walks the grid cells near the drawing area, has CellClipper trim the
 * triangle to each cell, then works out colour and texture coordinates for the corners of what is
 * left. The public functions are static and keep nothing between calls, so the caller decides
 * which result to draw.
 */
#include "platform/desktop/SoftwareTriangles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Engine {
namespace {

// Half the int range, for the rasteriser's rounding of the vertices to whole pixels.
constexpr double SafeProduct = 1 << 30;
// Beyond this the rasteriser's edge products overflow whatever the texture.
constexpr float FarthestCoordinate = 8192;

struct Point {
    float x = 0, y = 0;
};

// Twice the signed area of the triangle a, b, c: (0,0), (4,0), (0,3) gives 12, and swapping two
// corners gives -12. Zero means the three points lie on one line.
float Cross(Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

Point At(const SDL_Vertex& vertex) { return {vertex.position.x, vertex.position.y}; }

// What the polygon's side from a corner to the next one lies on: a side of the triangle (0, 1, 2:
// from that corner of the triangle to the next) or a grid line.
struct Side {
    int edge = -1; // -1: a grid line
    int axis = 0;  // of the grid line: 0 x, 1 y
    float value = 0;
};

// A polygon corner together with the side that leaves it towards the following corner, so a later
// cut of that side still knows which line it lay on.
struct Corner {
    Point point;
    Side next;
};

float Along(Point p, int axis) { return axis == 0 ? p.x : p.y; }

// Trims one triangle to one cell after another. The two vectors are kept between calls so that
// their memory is reused, and the polygon returned by Clip is overwritten by the next call.
class CellClipper {
public:
    explicit CellClipper(const std::array<Point, 3>& triangle_) : triangle(triangle_) {}

    // The part of the triangle within the cell, as a convex polygon (empty: none).
    const std::vector<Corner>& Clip(float left, float top, float right, float bottom)
    {
        polygon.clear();
        // Start from the whole triangle, with side k running from corner k to the next, then trim
        // it by the cell's four borders in turn. Each trim can add one corner, so a cell holds at
        // most seven.
        for (int k = 0; k < 3; ++k)
            polygon.push_back({triangle[k], {k, 0, 0}});
        Keep(0, left, true);
        Keep(0, right, false);
        Keep(1, top, true);
        Keep(1, bottom, false);
        return polygon;
    }

private:
    // Where a side crosses the grid line. A side of the triangle is always worked out from that
    // side's own two ends, in one order, so a neighbour sharing it gets the very same point.
    Point Crossing(const Side& side, int axis, float value) const
    {
        Point result;
        // The side lies on a grid line of the other axis, so the crossing is simply the two line
        // values, with no rounding. A side on a line of the same axis is parallel to this one and
        // has both ends on the same side of it, so it does not get here.
        if (side.edge < 0) {
            (side.axis == 0 ? result.x : result.y) = side.value;
        } else {
            Point from = triangle[side.edge], to = triangle[(side.edge + 1) % 3];
            // Neighbouring triangles usually run along their common edge in opposite directions.
            // Ordering the ends by x, then y, makes both do the same arithmetic and so round the
            // same way.
            if (to.x < from.x || (to.x == from.x && to.y < from.y))
                std::swap(from, to);
            // For an edge from (0,0) to (200,100) and the line x = 128, t is 0.64 and y is 64. The
            // divisor is not zero, because Keep asks for a crossing only where the ends fall on
            // different sides of the line. The cut coordinate is then set to the line's value
            // itself rather than to an interpolated one.
            const float t = (value - Along(from, axis)) / (Along(to, axis) - Along(from, axis));
            result = axis == 0 ? Point{0, from.y + t * (to.y - from.y)} : Point{from.x + t * (to.x - from.x), 0};
        }
        (axis == 0 ? result.x : result.y) = value;
        return result;
    }

    // Trims the polygon to one side of a grid line, walking its sides and writing what remains to
    // the second vector. Keeping x <= 128 of (0,0), (200,0), (0,200) gives (128,0), (128,72),
    // (0,200), (0,0): four corners, in the same turning order.
    void Keep(int axis, float value, bool above)
    {
        if (polygon.empty())
            return;
        // Points on the line count as inside for both neighbouring cells, so the cells meet
        // without a gap.
        auto inside = [&](Point p) { return above ? Along(p, axis) >= value : Along(p, axis) <= value; };
        clipped.clear();
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Corner& from = polygon[i];
            const Corner& to = polygon[(i + 1) % polygon.size()];
            const bool fromInside = inside(from.point), toInside = inside(to.point);
            if (toInside) {
                // Entering: the rest of the side is kept, so the new corner still carries the
                // original side.
                if (!fromInside)
                    clipped.push_back({Crossing(from.next, axis, value), from.next});
                clipped.push_back(to);
            } else if (fromInside) {
                // Leaving: from here the outline follows the grid line until it enters again, so
                // the new corner's next side is that line.
                clipped.push_back({Crossing(from.next, axis, value), {-1, axis, value}});
            }
        }
        polygon.swap(clipped);
    }

    std::array<Point, 3> triangle;
    std::vector<Corner> polygon, clipped;
};

// Blends one colour channel by the three corner weights. Rounding can push a weight slightly below
// 0 or above 1, so the sum is clamped before it is narrowed to a byte.
Uint8 Mix(float a, float b, float c, Uint8 ca, Uint8 cb, Uint8 cc)
{
    return static_cast<Uint8>(std::clamp(std::lround(a * ca + b * cb + c * cc), 0L, 255L));
}

} // namespace

bool SoftwareTriangles::NeedCutting(const SDL_Vertex* vertices, const int* indices, int indexCount, int textureWidth,
                                    int textureHeight)
{
    // One or two indices left over at the end form no triangle and are ignored, here and in Cut.
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const SDL_Vertex* corners[3] = {&vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]]};
        double texel = 0;
        for (const SDL_Vertex* corner : corners) {
            // Written as a negated "within range" so that a NaN position, which fails every
            // comparison, also asks for cutting.
            if (!(std::fabs(corner->position.x) <= FarthestCoordinate && std::fabs(corner->position.y) <= FarthestCoordinate))
                return true;
            // The largest distance from texel 0 on either axis. Absolute values are used because
            // negative coordinates make products just as large.
            texel = std::max({texel, std::fabs(static_cast<double>(corner->tex_coord.x)) * textureWidth,
                              std::fabs(static_cast<double>(corner->tex_coord.y)) * textureHeight});
        }
        // The rasteriser's area is in half pixels (four per pixel) and doubled; each vertex may
        // round away by a pixel, which the perimeter term allows for.
        const Point a = At(*corners[0]), b = At(*corners[1]), c = At(*corners[2]);
        const double perimeter = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) +
                                 std::hypot(a.x - c.x, a.y - c.y);
        // Half of a 1920 x 1080 screen gives about 8.34 million here, so with coordinates reaching
        // 128 texels the product passes 2^30 and the mesh is cut. Half of one 128-pixel cell gives
        // about 69,000, which leaves room for some 15,000 texels.
        const double area = 4.0 * (std::fabs(static_cast<double>(Cross(a, b, c))) + 2 * perimeter + 4);
        if (area * (texel + 2) >= SafeProduct)
            return true;
    }
    return false;
}

std::optional<SoftwareTriangles::Quad> SoftwareTriangles::AsQuad(const SDL_Vertex* vertices, const int* sixIndices,
                                                               int textureWidth, int textureHeight)
{
    const bool textured = textureWidth > 0 || textureHeight > 0;
    if (textured && (textureWidth <= 0 || textureHeight <= 0))
        return std::nullopt;
    // The four corners, each once.
    std::array<int, 4> corners{};
    int count = 0;
    for (int i = 0; i < 6; ++i) {
        const int index = sixIndices[i];
        // Corners are told apart by index, not by position: six separate vertices are turned down
        // even if some of them coincide.
        if (std::find(corners.begin(), corners.begin() + count, index) != corners.begin() + count)
            continue;
        if (count == 4)
            return std::nullopt;
        corners[count++] = index;
    }
    if (count != 4)
        return std::nullopt;
    const SDL_Vertex& first = vertices[corners[0]];
    float left = first.position.x, right = left, top = first.position.y, bottom = top;
    for (int index : corners) {
        const SDL_Vertex& v = vertices[index];
        if (std::memcmp(&v.color, &first.color, sizeof(SDL_Color)) != 0)
            return std::nullopt;
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
        top = std::min(top, v.position.y);
        bottom = std::max(bottom, v.position.y);
    }
    // The negated test also turns down NaN bounds, and a rectangle without width or height.
    if (!(left < right && top < bottom) || !std::isfinite(right - left) || !std::isfinite(bottom - top))
        return std::nullopt;
    // Each corner of the rectangle exactly once, texture coordinates following the axes.
    const SDL_Vertex* at[2][2] = {}; // [right?][bottom?]
    for (int index : corners) {
        const SDL_Vertex& v = vertices[index];
        // Exact comparison works because the bounds were copied from these same positions. Four
        // corners that each take a free slot fill all four, so the table has no null entry
        // afterwards.
        const bool isLeft = v.position.x == left, isRight = v.position.x == right;
        const bool isTop = v.position.y == top, isBottom = v.position.y == bottom;
        if (!(isLeft || isRight) || !(isTop || isBottom) || at[isRight][isBottom])
            return std::nullopt;
        at[isRight][isBottom] = &v;
    }
    // The two triangles meet along a diagonal, so together they cover the rectangle.
    int shared = 0, sharedCorners[2] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            if (sixIndices[i] == sixIndices[j] && shared < 2)
                sharedCorners[shared++] = sixIndices[i];
    // Indices 0,1,2 and 0,2,3 share 0 and 2, which must differ in both x and y. If they shared a
    // side instead, the triangles would overlap and leave part of the rectangle bare.
    if (shared != 2 || vertices[sharedCorners[0]].position.x == vertices[sharedCorners[1]].position.x ||
        vertices[sharedCorners[0]].position.y == vertices[sharedCorners[1]].position.y)
        return std::nullopt;
    for (int i = 0; i < 6; i += 3)
        if (sixIndices[i] == sixIndices[i + 1] || sixIndices[i + 1] == sixIndices[i + 2] || sixIndices[i] == sixIndices[i + 2])
            return std::nullopt;
    if (!textured) {
        Quad quad;
        quad.destination = {left, top, right - left, bottom - top};
        quad.color = first.color;
        return quad;
    }
    const float uLeft = at[0][0]->tex_coord.x, uRight = at[1][0]->tex_coord.x;
    const float vTop = at[0][0]->tex_coord.y, vBottom = at[0][1]->tex_coord.y;
    if (at[0][1]->tex_coord.x != uLeft || at[1][1]->tex_coord.x != uRight || at[1][0]->tex_coord.y != vTop ||
        at[1][1]->tex_coord.y != vBottom)
        return std::nullopt;
    // Accepts a coordinate that falls within a hundredth of a texel boundary: with 256 texels,
    // 0.125 gives 32, while 0.3 gives 76.8 and is refused. NaN fails the range test.
    auto texel = [](float coordinate, int size, int& whole) {
        if (!(coordinate >= 0 && coordinate <= 1))
            return false;
        const float exact = coordinate * static_cast<float>(size);
        whole = static_cast<int>(std::lround(exact));
        return std::fabs(exact - static_cast<float>(whole)) < 0.01f;
    };
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!texel(uLeft, textureWidth, x0) || !texel(uRight, textureWidth, x1) || !texel(vTop, textureHeight, y0) ||
        !texel(vBottom, textureHeight, y1) || x1 <= x0 || y1 <= y0)
        return std::nullopt;
    Quad quad;
    quad.destination = {left, top, right - left, bottom - top};
    quad.source = {x0, y0, x1 - x0, y1 - y0};
    quad.color = first.color;
    return quad;
}

void SoftwareTriangles::Cut(const SDL_Vertex* vertices, const int* indices, int indexCount, const SDL_Rect& area,
                            std::vector<SDL_Vertex>& outVertices, std::vector<int>& outIndices)
{
    const auto cell = static_cast<float>(CellSize);
    // One pixel of margin on each side, so that pieces touching the border of the area are still
    // produced.
    const float areaLeft = static_cast<float>(area.x) - 1, areaTop = static_cast<float>(area.y) - 1;
    const float areaRight = static_cast<float>(area.x + area.w) + 1, areaBottom = static_cast<float>(area.y + area.h) + 1;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const SDL_Vertex& va = vertices[indices[i]];
        const SDL_Vertex& vb = vertices[indices[i + 1]];
        const SDL_Vertex& vc = vertices[indices[i + 2]];
        const std::array<Point, 3> triangle{At(va), At(vb), At(vc)};
        const float doubled = Cross(triangle[0], triangle[1], triangle[2]);
        // Past this point the doubled area is finite and not zero, so the weights below can be
        // divided by it.
        if (!std::isfinite(doubled) || doubled == 0)
            continue; // draws nothing
        const float minX = std::max(std::min({triangle[0].x, triangle[1].x, triangle[2].x}), areaLeft);
        const float maxX = std::min(std::max({triangle[0].x, triangle[1].x, triangle[2].x}), areaRight);
        const float minY = std::max(std::min({triangle[0].y, triangle[1].y, triangle[2].y}), areaTop);
        const float maxY = std::min(std::max({triangle[0].y, triangle[1].y, triangle[2].y}), areaBottom);
        if (!(minX < maxX && minY < maxY))
            continue;
        const float minU = std::min({va.tex_coord.x, vb.tex_coord.x, vc.tex_coord.x});
        const float maxU = std::max({va.tex_coord.x, vb.tex_coord.x, vc.tex_coord.x});
        const float minV = std::min({va.tex_coord.y, vb.tex_coord.y, vc.tex_coord.y});
        const float maxV = std::max({va.tex_coord.y, vb.tex_coord.y, vc.tex_coord.y});
        CellClipper clipper(triangle);
        std::vector<SDL_Vertex> corners;
        // Limiting the extent to the area first bounds the work however large the triangle is: for
        // 1920 x 1080 at the origin, columns -1 to 15 and rows -1 to 8. The floor matters left of
        // and above zero, where a plain cast would turn -1/128 into column 0.
        const int firstColumn = static_cast<int>(std::floor(minX / cell)), lastColumn = static_cast<int>(std::floor(maxX / cell));
        const int firstRow = static_cast<int>(std::floor(minY / cell)), lastRow = static_cast<int>(std::floor(maxY / cell));
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const auto& polygon = clipper.Clip(static_cast<float>(column) * cell, static_cast<float>(row) * cell,
                                                   static_cast<float>(column + 1) * cell,
                                                   static_cast<float>(row + 1) * cell);
                if (polygon.size() < 3)
                    continue;
                corners.clear();
                for (const Corner& corner : polygon) {
                    // The corner's share of each of the triangle's vertices.
                    const float wa = Cross(triangle[1], triangle[2], corner.point) / doubled;
                    const float wb = Cross(triangle[2], triangle[0], corner.point) / doubled;
                    const float wc = 1 - wa - wb;
                    SDL_Vertex vertex;
                    vertex.position = {corner.point.x, corner.point.y};
                    vertex.color = {Mix(wa, wb, wc, va.color.r, vb.color.r, vc.color.r),
                                    Mix(wa, wb, wc, va.color.g, vb.color.g, vc.color.g),
                                    Mix(wa, wb, wc, va.color.b, vb.color.b, vc.color.b),
                                    Mix(wa, wb, wc, va.color.a, vb.color.a, vc.color.a)};
                    // Clamped to the triangle's own range, so that rounding cannot make a piece
                    // read texels beyond those the triangle named.
                    vertex.tex_coord = {
                        std::clamp(wa * va.tex_coord.x + wb * vb.tex_coord.x + wc * vc.tex_coord.x, minU, maxU),
                        std::clamp(wa * va.tex_coord.y + wb * vb.tex_coord.y + wc * vc.tex_coord.y, minV, maxV)};
                    corners.push_back(vertex);
                }
                // Each piece with corners of its own: SDL takes two triangles sharing two corners
                // of an upright rectangle for a texture copy, reading the texture as if it were
                // upright too, which a cut turned picture is not.
                for (std::size_t k = 1; k + 1 < corners.size(); ++k)
                    for (const SDL_Vertex& vertex : {corners[0], corners[k], corners[k + 1]}) {
                        // The pieces fan out from corner 0, so a polygon of n corners gives n - 2
                        // triangles. The index is the place the vertex is about to take, so it
                        // must be read before the push.
                        outIndices.push_back(static_cast<int>(outVertices.size()));
                        outVertices.push_back(vertex);
                    }
            }
    }
}

} // namespace Engine
