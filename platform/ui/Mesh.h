#pragma once
// The triangles a graphic draws, in the graphic's local space (its rectangle transform's space).

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/Texture.h"

namespace Engine {

struct UIVertex {
    Vector3 position;
    Color color;
    Vector2 uv;
};

// A run of indices drawn with a texture of its own (text whose glyphs lie on several atlas pages).
struct MeshSection {
    TextureRef texture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct Mesh {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Empty: every index is drawn with the graphic's main texture.
    std::vector<MeshSection> sections;
    void Clear()
    {
        vertices.clear();
        indices.clear();
        sections.clear();
    }
    // Adds a quad from bottom-left, top-left, top-right, bottom-right corners.
    void AddQuad(const UIVertex& bottomLeft, const UIVertex& topLeft, const UIVertex& topRight,
                 const UIVertex& bottomRight)
    {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {bottomLeft, topLeft, topRight, bottomRight});
        indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
    }
    void AddRect(Rect area, Rect uv, Color color)
    {
        AddQuad({Vector3(area.XMin(), area.YMin()), color, {uv.XMin(), uv.YMin()}},
                {Vector3(area.XMin(), area.YMax()), color, {uv.XMin(), uv.YMax()}},
                {Vector3(area.XMax(), area.YMax()), color, {uv.XMax(), uv.YMax()}},
                {Vector3(area.XMax(), area.YMin()), color, {uv.XMax(), uv.YMin()}});
    }
};

} // namespace Engine
