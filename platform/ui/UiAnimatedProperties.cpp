/*
 * Connects animation property names to setters on user interface components. Each registered
 * function looks up its target on the animated object, applies the value if it is there and
 * returns whether it was, so an object lacking the component is left unchanged. A static flag
 * makes repeated calls cheap until a process reset clears it.
 */
#include "platform/ui/UiAnimatedProperties.h"

#include "platform/animation/AnimatedProperty.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/services/ProcessState.h"

namespace Engine {

void RegisterUiAnimatedProperties()
{
    static bool registered = false;
    // A process reset forgets every setter but the built-in ones; the next canvas registers these again.
    static const ProcessState::Registration registration{"UiAnimatedProperties", [] { registered = false; }};
    if (registered)
        return;
    registered = true;
    AnimatedProperty::Register<float>("CanvasGroup.alpha", [](GameObject& object, float alpha) {
        auto* group = object.GetComponent<CanvasGroup>();
        if (group)
            group->SetAlpha(alpha);
        return group != nullptr;
    });
    AnimatedProperty::Register<Color>("Graphic.color", [](GameObject& object, Color color) {
        auto* graphic = object.GetComponent<Graphic>();
        if (graphic)
            graphic->SetColor(color);
        return graphic != nullptr;
    });
    // Clips supply a Vector3 here, but an anchored position has two axes, so z is dropped.
    AnimatedProperty::Register<Vector3>("RectTransform.anchoredPosition", [](GameObject& object, Vector3 position) {
        RectTransform* rect = object.transform().AsRect();
        if (rect)
            rect->SetAnchoredPosition(position.XY());
        return rect != nullptr;
    });
}

} // namespace Engine
