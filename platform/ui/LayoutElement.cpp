/*
 * Combines the sizes that an object's components offer into one consistent set for layouts. Each
 * enabled provider reports through SizesAlong, and GetLayoutSizes merges the results, letting a
 * LayoutElement override the rest value by value.
 */
#include "platform/ui/LayoutElement.h"

#include <algorithm>

#include "platform/objects/GameObject.h"

namespace Engine {

// The first LayoutElement found decides; a disabled one leaves the object in the layout.
bool IgnoresLayout(const GameObject& object)
{
    for (const auto& component : object.Components())
        if (const ILayoutElement* provider = component->AsLayoutElement())
            if (auto* element = dynamic_cast<const LayoutElement*>(provider))
                return element->Enabled() && element->IgnoreLayout();
    return false;
}

LayoutSizes ILayoutElement::SizesAlong(int axis) const
{
    return axis == 0 ? LayoutSizes{MinWidth(), PreferredWidth(), FlexibleWidth()}
                     : LayoutSizes{MinHeight(), PreferredHeight(), FlexibleHeight()};
}

LayoutSizes GetLayoutSizes(const GameObject& object, int axis)
{
    // A LayoutElement states values outright; other providers give the largest of theirs.
    LayoutSizes stated{-1, -1, -1};
    // Starting at -1 keeps "not given" distinct from a stated 0, which does override.
    LayoutSizes provided{-1, -1, -1};
    for (const auto& component : object.Components()) {
        const ILayoutElement* provider = component->AsLayoutElement();
        if (!provider || !component->Enabled())
            continue;
        const LayoutSizes sizes = provider->SizesAlong(axis);
        if (dynamic_cast<const LayoutElement*>(provider)) {
            stated = sizes;
        } else {
            provided.min = std::max(provided.min, sizes.min);
            provided.preferred = std::max(provided.preferred, sizes.preferred);
            provided.flexible = std::max(provided.flexible, sizes.flexible);
        }
    }
    LayoutSizes result;
    // min is settled first because it bounds preferred: a label preferring 80 with a stated min of
    // 100 ends with both at 100.
    result.min = std::max(stated.min >= 0 ? stated.min : provided.min, 0.0f);
    result.preferred = std::max(stated.preferred >= 0 ? stated.preferred : provided.preferred, result.min);
    result.flexible = std::max(stated.flexible >= 0 ? stated.flexible : provided.flexible, 0.0f);
    return result;
}

} // namespace Engine
