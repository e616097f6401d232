/*
 * Keeps a graphic's mesh cached and rebuilds it on request, when it was marked dirty, NeedsRebuild
 * says so or the rectangle's size changed. Tint and group alpha are applied in DrawColor instead,
 * so changing them needs no rebuild.
 */
#include "platform/ui/Graphic.h"

#include "platform/objects/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

void Graphic::Awake() { RectOf(gameObject()); }

void Graphic::SetColor(Color value)
{
    if (color == value)
        return;
    color = value;
    meshDirty = true;
}

RectTransform& Graphic::rectTransform() const { return RectOf(gameObject()); }

const Mesh& Graphic::GetMesh()
{
    const Vector2 size = rectTransform().Size();
    // builtForSize is compared here because resizing the rectangle doesn't set meshDirty.
    if (meshDirty || NeedsRebuild() || !(size == builtForSize)) {
        mesh.Clear();
        PopulateMesh(mesh);
        builtForSize = size;
        meshDirty = false;
    }
    return mesh;
}

bool Graphic::Raycast(Vector2 screenPoint) const { return rectTransform().ContainsWorldPoint(screenPoint); }

Color Graphic::DrawColor() const
{
    Color drawn = color * tint;
    drawn.a *= CanvasGroup::AlphaOf(gameObject());
    return drawn;
}

} // namespace Engine
