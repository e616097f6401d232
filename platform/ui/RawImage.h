#pragma once

#include "platform/ui/Graphic.h"

namespace Engine {

// A texture (or a part of it, by its UV rectangle) drawn over the rectangle.
class RawImage : public Graphic {
public:
    const TextureRef& GetTexture() const { return texture; }
    void SetTexture(TextureRef value);
    Rect UVRect() const { return uvRect; }
    void SetUVRect(Rect value);
    bool HasCustomMaterial() const { return customMaterial; }
    void SetCustomMaterial(bool value) { customMaterial = value; }
    // Back to the default material (none of its own).
    void ResetMaterial() { customMaterial = false; }

    TextureRef MainTexture() const override { return texture; }

protected:
    void PopulateMesh(Mesh& mesh) override;

private:
    TextureRef texture;
    Rect uvRect{0, 0, 1, 1};
    bool customMaterial = false;
};

} // namespace Engine
