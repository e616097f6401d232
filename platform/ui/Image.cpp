/*
 * Builds the single textured quad of a sprite image. Setters store a value and mark the mesh
 * dirty; when the mesh is next requested, PopulateMesh takes the aspect-fitted rectangle from
 * DrawnRect, finds the sprite's part of the texture and trims both for a partial fill.
 */
#include "platform/ui/Image.h"

#include "platform/ui/RectTransform.h"

namespace Engine {
void Image::SetSprite(SpriteRef value)
{
    sprite = std::move(value);
    SetVerticesDirty();
}

void Image::SetType(Type value)
{
    type = value;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod value)
{
    fillMethod = value;
    SetVerticesDirty();
}

void Image::SetFillOrigin(FillOrigin value)
{
    fillOrigin = value;
    SetVerticesDirty();
}

void Image::SetFillAmount(float value)
{
    fillAmount = Clamp01(value);
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value)
{
    preserveAspect = value;
    SetVerticesDirty();
}

void Image::SetNativeSize()
{
    if (!sprite)
        return;
    RectTransform& rect = rectTransform();
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite->PixelSize().x);
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite->PixelSize().y);
}

// A 200 by 100 sprite in a 100 by 100 area has aspect 2 against 1, so the height becomes 50 and a
// pivot of 0.5 moves y up by 25. The pivot decides where the spare space goes. Empty areas and
// missing sprites skip the fitting, which would otherwise divide by zero.
Rect Image::DrawnRect() const
{
    Rect area = rectTransform().GetRect();
    const Vector2 spriteSize = sprite ? sprite->PixelSize() : Vector2{};
    if (preserveAspect && spriteSize.x > 0 && spriteSize.y > 0 && area.width > 0 && area.height > 0) {
        const float spriteAspect = spriteSize.x / spriteSize.y;
        const float areaAspect = area.width / area.height;
        const Vector2 pivot = rectTransform().Pivot();
        if (spriteAspect > areaAspect) {
            const float height = area.width / spriteAspect;
            area.y += (area.height - height) * pivot.y;
            area.height = height;
        } else {
            const float width = area.height * spriteAspect;
            area.x += (area.width - width) * pivot.x;
            area.width = width;
        }
    }
    return area;
}

void Image::PopulateMesh(Mesh& mesh)
{
    Rect area = DrawnRect();
    // Without a usable sprite texture the quad keeps the full 0 to 1 range.
    Rect uv{0, 0, 1, 1};
    if (sprite && sprite->texture && sprite->texture->Width() > 0 && sprite->rect.width > 0) {
        const float w = static_cast<float>(sprite->texture->Width());
        const float h = static_cast<float>(sprite->texture->Height());
        uv = {sprite->rect.x / w, sprite->rect.y / h, sprite->rect.width / w, sprite->rect.height / h};
    }
    if (type == Type::Filled) {
        // GetMesh has already cleared the mesh, so returning here draws nothing.
        if (fillAmount <= 0)
            return;
        // Position and texture coordinates are cut by the same fraction, so the sprite is cropped
        // rather than squeezed. At width 200 and amount 0.25, 50 is kept, and End shifts x by 150.
        if (fillMethod == FillMethod::Horizontal) {
            const float keep = area.width * fillAmount;
            const float keepUV = uv.width * fillAmount;
            if (fillOrigin == FillOrigin::End) {
                area.x += area.width - keep;
                uv.x += uv.width - keepUV;
            }
            area.width = keep;
            uv.width = keepUV;
        } else {
            const float keep = area.height * fillAmount;
            const float keepUV = uv.height * fillAmount;
            if (fillOrigin == FillOrigin::End) {
                area.y += area.height - keep;
                uv.y += uv.height - keepUV;
            }
            area.height = keep;
            uv.height = keepUV;
        }
    }
    mesh.AddRect(area, uv, GetColor());
}

} // namespace Engine
