#pragma once
// Draws the user interface onto an SDL renderer: the canvases in draw order, each one's graphics in
// hierarchy order, as vertex-coloured (and, where the graphic has one, textured) triangles. A vertex
// carries its graphic's colour already; the renderer multiplies in the graphic's tint and the alpha
// of the group fades above it, and clips to the masks above it. Screen points have their origin at
// the bottom-left; the renderer's output at the top-left, so y is turned over here.
//
// The picture is kept in a texture of the window's size and only the part that changed since the
// last frame is painted again: each frame's triangles are compared with the last frame's, and the
// screen rectangle around those that differ is repainted from every triangle that reaches into it.
// A frame in which nothing changed is not presented at all. Where the renderer has no render
// targets, every frame is drawn whole.
//
// SDL's software rasteriser gets large textured triangles wrong (see SoftwareTriangles); with it,
// a graphic that has one is drawn as texture copies and small pieces.
//
// A graphic that throws while building its mesh is left out of that frame (logged once per message);
// the rest of the frame is drawn.

#include <SDL_rect.h>
#include <SDL_render.h>
#include <SDL_surface.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/desktop/TextureCache.h"
#include "platform/ui/Texture.h"

namespace Engine {

class GameObject;
class Graphic;

class CanvasRenderer {
public:
    explicit CanvasRenderer(SDL_Renderer* renderer);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Brings the renderer's output up to date for this frame. False when nothing changed, so there
    // is nothing to present.
    bool Draw();
    // The next Draw paints and presents everything (the window was uncovered, the device reset).
    void Invalidate() { wholeFrame = true; }
    // Drops the textures on the device, after the device lost them.
    void ResetDevice();
    // Reads the picture of the last Draw into the surface (RGB24, of the output's size): the kept
    // picture itself, so a screenshot shows what the repaints built up. Without a kept picture it
    // reads the output, which must not have been presented since the Draw.
    [[nodiscard]] bool ReadPicture(SDL_Surface& rgb24);

    TextureCache& Textures() { return textures; }
    // Triangle runs in the last frame drawn (empty and fully faded graphics have none).
    int RunsDrawn() const { return static_cast<int>(previous.items.size()); }
    // The rectangle repainted by the last Draw, in output pixels from the top-left (empty: none).
    SDL_Rect LastRepaint() const { return lastRepaint; }

private:
    struct DrawItem {
        const Texture* source = nullptr;
        std::uint64_t revision = 0;
        SDL_Texture* texture = nullptr;
        std::uint64_t upload = 0; // which upload of the texture it shows
        bool clipped = false;
        SDL_Rect clip{};
        SDL_Rect bounds{};
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        bool cut = false; // beyond SDL's software rasteriser as it is (SoftwareTriangles)
    };
    struct Frame {
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<DrawItem> items;
        int width = 0;
        int height = 0;
        void Clear()
        {
            vertices.clear();
            indices.clear();
            items.clear();
        }
    };

    void Collect();
    void CollectObject(GameObject& object);
    void CollectGraphic(Graphic& graphic);
    SDL_Rect Damage() const;
    bool SameItem(const DrawItem& before, const DrawItem& now) const;
    void Paint(const SDL_Rect& area);
    void PaintForSoftware(const DrawItem& item, const SDL_Rect& clip);
    bool EnsureTarget();
    void Report(const std::string& message);

    SDL_Renderer* renderer;
    TextureCache textures;
    Frame current;  // being collected
    Frame previous; // the last frame drawn, which the next one is compared with
    SDL_Texture* target = nullptr;
    bool targetsSupported = false;
    bool softwareRaster = false;
    std::vector<SDL_Vertex> pieces;
    std::vector<int> pieceIndices;
    bool wholeFrame = true;
    SDL_Rect lastRepaint{};
    std::unordered_set<std::string> reported;
};

} // namespace Engine
