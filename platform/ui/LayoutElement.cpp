#include "platform/ui/LayoutElement.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace Engine {

bool IgnoresLayout(const GameObject& object)
{
    auto* element = object.GetComponent<LayoutElement>();
    return element && element->Enabled() && element->IgnoreLayout();
}

LayoutSizes GetLayoutSizes(const GameObject& object, int axis)
{
    float values[3] = {-1, -1, -1};
    bool stated[3] = {false, false, false};
    auto read = [axis](const ILayoutElement& e, int which) {
        switch (which) {
        case 0: return axis == 0 ? e.MinWidth() : e.MinHeight();
        case 1: return axis == 0 ? e.PreferredWidth() : e.PreferredHeight();
        default: return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight();
        }
    };
    if (auto* element = object.GetComponent<LayoutElement>(); element && element->Enabled())
        for (int which = 0; which < 3; ++which)
            if (float value = read(*element, which); value >= 0) {
                values[which] = value;
                stated[which] = true;
            }
    for (const auto& component : object.Components()) {
        if (dynamic_cast<const LayoutElement*>(component.get()) || !component->Enabled())
            continue;
        if (auto* provider = dynamic_cast<const ILayoutElement*>(component.get()))
            for (int which = 0; which < 3; ++which)
                if (!stated[which])
                    values[which] = std::max(values[which], read(*provider, which));
    }
    LayoutSizes sizes;
    sizes.min = std::max(values[0], 0.0f);
    sizes.preferred = std::max(values[1], sizes.min);
    sizes.flexible = std::max(values[2], 0.0f);
    return sizes;
}

} // namespace Engine
