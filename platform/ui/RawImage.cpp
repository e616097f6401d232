/*
 * Draws a texture, or the part of it that the UV rectangle selects, as one quad filling the
 * transform's rectangle.
 */
#include "platform/ui/RawImage.h"

#include "platform/ui/RectTransform.h"

namespace Engine {

void RawImage::SetTexture(TextureRef value)
{
    texture = std::move(value);
    SetVerticesDirty();
}

void RawImage::SetUVRect(Rect value)
{
    uvRect = value;
    SetVerticesDirty();
}

void RawImage::PopulateMesh(Mesh& mesh) { mesh.AddRect(rectTransform().GetRect(), uvRect, GetColor()); }

} // namespace Engine
