/*
 * Paints shapes, masks and other pictures into a buffer of premultiplied floats. Fill and FillMask
 * work out a coverage per pixel and hand it to Blend, which lays the colour over what is there;
 * Stroke is a Fill with a changed distance. Draw composites by itself, because its source is
 * already premultiplied. Blend and At don't check coordinates, so their callers must keep inside
 * the picture.
 */
#include "tools/ArtRaster.h"

#include <algorithm>
#include <cmath>

ArtColor ArtColor::Hex(std::uint32_t rgb, float alpha)
{
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

ArtColor ArtColor::Mix(const ArtColor& from, const ArtColor& to, float t)
{
    // The gradients rely on this clamp to hold their end colours beyond both ends.
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

ArtRaster::ArtRaster(int width, int height)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height * 4, 0.0f)
{
}

// The colour comes in straight and is premultiplied here by its share `a`, while the old pixel
// keeps 1 - a. White at half coverage over opaque black gives 1 * 0.5 + 0 * 0.5 = 0.5, and alpha
// stays 0.5 + 1 * 0.5 = 1.
void ArtRaster::Blend(int x, int y, const ArtColor& color, float coverage)
{
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    if (a <= 0)
        return;
    float* p = At(x, y);
    p[0] = color.r * a + p[0] * (1 - a);
    p[1] = color.g * a + p[1] * (1 - a);
    p[2] = color.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void ArtRaster::Fill(const Distance& distance, const Paint& paint, float softness)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            // The ramp is centred on the edge: half covered at distance 0, full from softness / 2
            // inside, nothing from softness / 2 outside. With softness 4, a point 1 pixel outside
            // gets 0.5 - 0.25 = 0.25. Softness must be above 0.
            const float coverage = std::clamp(0.5f - distance(px, py) / softness, 0.0f, 1.0f);
            if (coverage > 0)
                Blend(x, y, paint(px, py), coverage);
        }
}

void ArtRaster::Stroke(const Distance& distance, float lineWidth, const Paint& paint)
{
    // The absolute value measures from the edge in both directions, so the new shape's own edge
    // lies lineWidth / 2 to either side of the old one.
    Fill([&](float x, float y) { return std::fabs(distance(x, y)) - lineWidth / 2; }, paint);
}

void ArtRaster::Draw(const ArtRaster& picture, float x, float y, float w, float h, float opacity)
{
    // Source pixels per target pixel; w and h must not be 0.
    const float scaleX = picture.width / w;
    const float scaleY = picture.height / h;
    // The rectangle is widened to whole pixels and clipped to this picture, which keeps the At
    // below in range.
    const int x0 = std::max(0, static_cast<int>(std::floor(x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y)));
    const int x1 = std::min(width, static_cast<int>(std::ceil(x + w)));
    const int y1 = std::min(height, static_cast<int>(std::ceil(y + h)));
    constexpr int Samples = 4;
    for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx) {
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    // Each of the 16 sample points is mapped back into the source. At twice the
                    // source size per target pixel, the first target column samples u from 0.25 to
                    // 1.75, so it averages source columns 0 and 1.
                    const float u = (tx + (sx + 0.5f) / Samples - x) * scaleX;
                    const float v = (ty + (sy + 0.5f) / Samples - y) * scaleY;
                    const int px = static_cast<int>(std::floor(u));
                    const int py = static_cast<int>(std::floor(v));
                    // A skipped sample still counts in the divisor of 16, so a rectangle that
                    // covers only part of a pixel fades out there.
                    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
                        continue;
                    const float* s = picture.At(px, py);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += s[c];
                }
            float* p = At(tx, ty);
            const float n = Samples * Samples;
            const float a = sum[3] / n * opacity;
            // The samples are premultiplied already, so only the opacity is applied; multiplying
            // by alpha again would darken soft edges.
            for (int c = 0; c < 3; ++c)
                p[c] = sum[c] / n * opacity + p[c] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
}

void ArtRaster::FillMask(const std::vector<float>& coverage, int maskWidth, int maskHeight, int x, int y,
                         const Paint& paint)
{
    for (int my = 0; my < maskHeight; ++my)
        for (int mx = 0; mx < maskWidth; ++mx) {
            const int tx = x + mx;
            const int ty = y + my;
            if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                continue;
            const float c = coverage[static_cast<std::size_t>(my) * maskWidth + mx];
            if (c > 0)
                Blend(tx, ty, paint(tx + 0.5f, ty + 0.5f), c);
        }
}

ArtRaster ArtRaster::Grayed() const
{
    ArtRaster gray(width, height);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const float a = pixels[i + 3] * 0.85f;
        const float luminance = 0.299f * pixels[i] + 0.587f * pixels[i + 1] + 0.114f * pixels[i + 2];
        // Lifted towards a mid grey so that dark and bright icons read alike when disabled.
        const float value = (luminance * 0.6f + pixels[i + 3] * 0.3f) * 0.85f;
        // A premultiplied channel may not exceed its alpha. For opaque pixels, white becomes 0.9 *
        // 0.85 = 0.765 and black 0.3 * 0.85 = 0.255, both with alpha 0.85.
        gray.pixels[i] = gray.pixels[i + 1] = gray.pixels[i + 2] = std::min(value, a);
        gray.pixels[i + 3] = a;
    }
    return gray;
}

std::vector<std::uint8_t> ArtRaster::ToRgba8() const
{
    std::vector<std::uint8_t> bytes(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const float a = std::clamp(pixels[i + 3], 0.0f, 1.0f);
        const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        // Dividing by alpha undoes the premultiplication; a fully transparent pixel has no colour
        // to recover and is written as black.
        for (int c = 0; c < 3; ++c)
            bytes[i + c] = a > 0 ? byte(pixels[i + c] / a) : 0;
        bytes[i + 3] = byte(a);
    }
    return bytes;
}

ArtRaster ArtRaster::FromPremultipliedBgra8(const std::uint8_t* source, int width, int height, int pitch)
{
    ArtRaster picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The pitch is the step between rows in bytes, so rows may be padded.
            const std::uint8_t* s = source + static_cast<std::ptrdiff_t>(y) * pitch + x * 4;
            float* p = picture.At(x, y);
            p[0] = s[2] / 255.0f;
            p[1] = s[1] / 255.0f;
            p[2] = s[0] / 255.0f;
            p[3] = s[3] / 255.0f;
        }
    return picture;
}
