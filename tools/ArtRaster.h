#pragma once
// A picture the art tool paints into: premultiplied RGBA in floats, rows from the top. Shapes are given
// by signed distance functions (pixels, negative inside), which gives clean anti-aliased edges, soft
// shadows and outlines from one description.

#include <cstdint>
#include <functional>
#include <vector>

struct ArtColor {
    float r = 0, g = 0, b = 0, a = 1; // straight (not premultiplied), 0 ... 1

    static ArtColor Hex(std::uint32_t rgb, float alpha = 1.0f);
    ArtColor WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static ArtColor Mix(const ArtColor& from, const ArtColor& to, float t);
};

class ArtRaster {
public:
    using Distance = std::function<float(float x, float y)>;
    using Paint = std::function<ArtColor(float x, float y)>;

    ArtRaster(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }

    // Paints the inside of the shape over what is there; `softness` is the width of the edge ramp in
    // pixels (1 for a crisp anti-aliased edge, more for a shadow or a glow).
    void Fill(const Distance& distance, const Paint& paint, float softness = 1.0f);
    // An outline of the given width centred on the shape's edge.
    void Stroke(const Distance& distance, float lineWidth, const Paint& paint);
    // Draws another picture scaled into the rectangle, averaging its pixels, with a factor on its alpha.
    void Draw(const ArtRaster& picture, float x, float y, float w, float h, float opacity = 1.0f);
    // Paints a coverage mask (0 ... 1 per pixel, rows from the top) placed at x, y.
    void FillMask(const std::vector<float>& coverage, int maskWidth, int maskHeight, int x, int y, const Paint& paint);

    // The same picture without colour, lighter and a little faded: the disabled look of an icon.
    ArtRaster Grayed() const;

    // Straight RGBA bytes for a PNG.
    std::vector<std::uint8_t> ToRgba8() const;
    static ArtRaster FromPremultipliedBgra8(const std::uint8_t* pixels, int width, int height, int pitch);

private:
    void Blend(int x, int y, const ArtColor& color, float coverage);
    // Premultiplied components of one pixel.
    float* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const float* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }

    int width;
    int height;
    std::vector<float> pixels;
};
