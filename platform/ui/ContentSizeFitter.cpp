/*
 * Resizes an object's rectangle to the sizes its layout reports. While enabled it is tracked by
 * LayoutGroup, and Fit handles one axis per call.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/objects/GameObject.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

void ContentSizeFitter::Awake()
{
    RectOf(gameObject());
    LayoutGroup::KeepLayoutsUpdated();
}

void ContentSizeFitter::OnEnable() { LayoutGroup::Track(*this, true); }
void ContentSizeFitter::OnDisable() { LayoutGroup::Track(*this, false); }

void ContentSizeFitter::Fit(int axis)
{
    // Axis 0 is horizontal; any other value is treated as vertical.
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    // Leaves this axis at the size it already has.
    if (mode == FitMode::Unconstrained)
        return;
    const LayoutSizes sizes = GetLayoutSizes(gameObject(), axis);
    RectOf(gameObject()).SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                                   mode == FitMode::MinSize ? sizes.min : sizes.preferred);
}

} // namespace Engine
