#pragma once
// Textures and sprites. A texture names a picture by its asset path and knows its pixel size; its
// pixels are read when something (the desktop renderer) needs them. A sprite is a rectangle of a texture.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace Engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

class Texture {
public:
    // A texture of the asset at this path (relative to assets/), loaded lazily.
    static std::shared_ptr<Texture> FromAsset(std::string path, int width = 0, int height = 0);
    // A texture with pixels made in code (RGBA, 8 bits each, rows from the top).
    static std::shared_ptr<Texture> FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    const std::string& Name() const { return name; }
    const std::string& AssetPath() const { return assetPath; }
    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    // Changes whenever the pixels change, so renderers know to upload them again.
    std::uint64_t Revision() const { return revision; }
    void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // Reads an asset texture's file the first time it is called (headless too, so sizes are known);
    // a file that cannot be read leaves a flat placeholder. Textures made in code are left alone.
    void EnsureLoaded();

private:
    std::string name;
    std::string assetPath;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t revision = 0;
    bool loadAttempted = false;
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect; // in texture pixels from the bottom-left corner; an empty rect means the whole texture

    static std::shared_ptr<Sprite> Make(std::string name, std::shared_ptr<Texture> texture, Rect rect = {});
    Vector2 PixelSize() const;
};

using SpriteRef = std::shared_ptr<Sprite>;
using TextureRef = std::shared_ptr<Texture>;

} // namespace Engine
