#pragma once
// Reshapes triangles for SDL's software renderer, which rasterises in 32-bit integers: a textured
// triangle's doubled area (in half pixels) times its largest texel coordinate must fit in an int, or
// the texture is read at wrapped coordinates (striped wedges, and reads past the texture's end that
// crash). Far-away vertices overflow its edge products the same way. A mesh with such a triangle is
// cut along a fixed grid of screen cells, so every piece is small and lies near the screen.
//
// An axis-aligned textured rectangle of one colour (two triangles, as images and pictures are) is
// drawn as a scaled copy of its texture rectangle instead: exact, and far quicker than triangles.
//
// Cutting along one grid shared by every triangle keeps the pieces of neighbouring triangles meeting
// at the same points along their common edge (each crossing of an edge with a grid line is computed
// from that edge's own end points only), so no pixel is left out or blended twice there.

#include <SDL_rect.h>
#include <SDL_render.h>

#include <optional>
#include <vector>

namespace Engine {

class SoftwareTriangles {
public:
    // Screen cells are this many pixels square.
    static constexpr int CellSize = 128;

    // Whether any triangle of the indexed mesh is beyond what the software rasteriser computes
    // right, for a texture of that size (0 x 0: no texture).
    [[nodiscard]] static bool NeedCutting(const SDL_Vertex* vertices, const int* indices, int indexCount,
                                          int textureWidth, int textureHeight);

    struct Quad {
        SDL_FRect destination{};
        SDL_Rect source{}; // in texels
        SDL_Color color{};
    };
    // The two triangles at these six indices as a rectangle copied from the texture, when they are
    // one: corners on two columns and two rows, one colour, texture coordinates following the axes
    // the same way round onto whole texels within the texture. (SDL's software copy of a mirrored
    // rectangle goes through its rotation code, which has the same faults as its triangles.) With a
    // 0 x 0 texture, the untextured rectangle of one colour the two triangles fill (no source).
    [[nodiscard]] static std::optional<Quad> AsQuad(const SDL_Vertex* vertices, const int* sixIndices,
                                                    int textureWidth, int textureHeight);

    // Cuts every triangle of the indexed mesh into pieces that lie within grid cells reaching into
    // the area, and appends them (three vertices each, indices counting from 0) to the output.
    static void Cut(const SDL_Vertex* vertices, const int* indices, int indexCount, const SDL_Rect& area,
                    std::vector<SDL_Vertex>& outVertices, std::vector<int>& outIndices);
};

} // namespace Engine
