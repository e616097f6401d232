/*
 * Binds one answer to a reusable button: Init writes the label and installs the click listeners, a
 * click runs Press, which raises the answer event from the stored info, and Sleep takes the
 * listeners off again.
 */
#include "game/OptionButton.h"

#include "core/UI/CustomButton.h"
#include "hub/ActionController.h"
#include "platform/objects/GameObject.h"
#include "platform/text/Localization.h"

void OptionButton::Awake() { button = gameObject().GetComponent<Engine::Button>(); }

void OptionButton::Start()
{
    if (Engine::RichText* debugText = m_DebugText.Get())
        Engine::Destroy(&debugText->gameObject());
}

void OptionButton::OnDestroy() { Sleep(); }

void OptionButton::Init(const OptionButtonInfo& answer)
{
    transform().SetLocalScale(Engine::Vector3::One());
    selected = false;
    info = answer;
    if (Engine::RichText* label = m_OptionName.Get())
        label->SetText(Engine::Localization::ToUpper(Engine::Localization::Translate(info.Name)));
    Engine::Button* control = button.Get();
    if (!control)
        return;
    // QuestionPanel::HidePanel turns this off on a leaving card, so a reused button has to be
    // turned on again.
    control->SetInteractable(true);
    // Without this, listeners of an earlier Init would pile up and one click would raise the
    // answer several times.
    control->OnClick().RemoveAllListeners();
    control->OnClick().AddListener([] { CORE::UI::CustomButton::Action_ButtonClick(""); });
    // The listener looks the button up at click time instead of capturing this, and skips Press
    // when the handle yields null.
    Engine::Handle<OptionButton> self(this);
    control->OnClick().AddListener([self] {
        if (OptionButton* pressed = self.Get())
            pressed->Press();
    });
}

void OptionButton::SetSelected(bool value)
{
    selected = value;
    constexpr float PickedScale = 1.06f;
    transform().SetLocalScale(value ? Engine::Vector3{PickedScale, PickedScale, 1} : Engine::Vector3::One());
}

void OptionButton::Press() { ActionController::AnswerButtonPressed(info.Values, info.DestroyAnimationDirection); }

void OptionButton::Sleep()
{
    if (Engine::Button* control = button.Get())
        control->OnClick().RemoveAllListeners();
}
