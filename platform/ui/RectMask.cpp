/*
 * Works out which part of the screen the masks above an object leave visible, by walking up its
 * ancestors and intersecting their rectangles. IsVisibleAt tests a point against that result.
 */
#include "platform/ui/RectMask.h"

#include <algorithm>

#include "platform/objects/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

std::optional<Rect> RectMask::ClipRectFor(const GameObject& object)
{
    std::optional<Rect> clip;
    // The walk starts at the parent, so a mask never clips its own object.
    for (const GameObject* current = object.ParentObject(); current; current = current->ParentObject()) {
        auto* mask = current->GetComponent<RectMask>();
        const RectTransform* rect = current->transform().AsRect();
        if (!mask || !mask->Enabled() || !rect)
            continue;
        // The clip is the upright box around the four corners; for a rotated mask it is larger
        // than the mask itself.
        const auto corners = rect->GetWorldCorners();
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const auto& corner : corners) {
            minX = std::min(minX, corner.x);
            maxX = std::max(maxX, corner.x);
            minY = std::min(minY, corner.y);
            maxY = std::max(maxY, corner.y);
        }
        Rect area{minX, minY, maxX - minX, maxY - minY};
        if (clip) {
            const float x0 = std::max(clip->XMin(), area.XMin()), y0 = std::max(clip->YMin(), area.YMin());
            const float x1 = std::min(clip->XMax(), area.XMax()), y1 = std::min(clip->YMax(), area.YMax());
            // Masks that do not overlap give a zero-sized area, not "no clip": spans 0..100 and
            // 150..250 give x0 = 150, x1 = 100 and width 0.
            area = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        clip = area;
    }
    return clip;
}

bool RectMask::IsVisibleAt(const GameObject& object, Vector2 screenPoint)
{
    const auto clip = ClipRectFor(object);
    return !clip || clip->Contains(screenPoint);
}

} // namespace Engine
