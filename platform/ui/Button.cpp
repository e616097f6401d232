/*
 * Turns pointer events into a tint and click notifications. Pointer down records a press only if
 * the button is usable at that moment; pointer up and disabling clear it, and these changes end in
 * UpdateTint.
 */
#include "platform/ui/Button.h"

#include "platform/objects/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace Engine {
namespace {
constexpr Color PressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Color DisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
} // namespace

void Button::Awake()
{
    // A graphic assigned before Awake is kept.
    if (!targetGraphic)
        targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::SetInteractable(bool value)
{
    interactable = value;
    UpdateTint();
}

bool Button::IsInteractable() const
{
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

Graphic* Button::TargetGraphic() const { return targetGraphic.Get(); }

void Button::SetTargetGraphic(Graphic* graphic)
{
    targetGraphic = graphic;
    UpdateTint();
}

void Button::Press()
{
    if (IsInteractable())
        onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&)
{
    pressed = IsInteractable();
    UpdateTint();
}

void Button::OnPointerUp(const PointerEventData&)
{
    pressed = false;
    UpdateTint();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::OnDisable()
{
    pressed = false;
    UpdateTint();
}

void Button::UpdateTint()
{
    // Disabled wins over pressed, and looks at the button's own flag alone: a blocking group above
    // leaves the tint unchanged.
    if (Graphic* graphic = targetGraphic.Get())
        graphic->SetTint(!interactable ? DisabledTint : pressed ? PressedTint : Color::White());
}

} // namespace Engine
