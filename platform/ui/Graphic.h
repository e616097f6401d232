#pragma once
// Something a canvas draws: a mesh in its rectangle's local space, with a colour and an optional
// texture. Graphics are drawn in hierarchy order (later siblings on top) and, when they are raycast
// targets, receive the pointer in the reverse of that order.

#include <memory>

#include "platform/objects/Component.h"
#include "platform/base/Math.h"
#include "platform/ui/Mesh.h"
#include "platform/ui/Texture.h"

namespace Engine {

class RectTransform;

class Graphic : public Component {
public:
    Color GetColor() const { return color; }
    virtual void SetColor(Color value);
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }
    // A colour the graphic's controls multiply in (a pressed or disabled button), apart from its own colour.
    Color Tint() const { return tint; }
    void SetTint(Color value) { tint = value; }

    RectTransform& rectTransform() const;

    // The mesh, built again when something it depends on has changed.
    const Mesh& GetMesh();
    virtual TextureRef MainTexture() const { return nullptr; }
    void SetVerticesDirty() { meshDirty = true; }
    // Whether a screen point falls on this graphic.
    virtual bool Raycast(Vector2 screenPoint) const;

    // Alpha of the group fades above the graphic, times its own colour and tint, for drawing.
    Color DrawColor() const;

protected:
    Graphic() = default;
    void Awake() override;
    virtual void PopulateMesh(Mesh& mesh) = 0;
    // Lets a graphic notice what else its mesh depends on (the rectangle's size is watched here).
    virtual bool NeedsRebuild() const { return false; }

private:
    Color color = Color::White();
    Color tint = Color::White();
    bool raycastTarget = true;
    bool meshDirty = true;
    Vector2 builtForSize{-1, -1};
    Mesh mesh;
};

} // namespace Engine
