#pragma once
// The way to the online records: types a prompt, then offers a field with the player's stored name;
// submitting stores the name as typed and hands over to the records dialog, which sends the best
// result under it. The submit button shows exactly while the field holds text.

#include "core/UI/ComeOutDialog.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

class TypeWriter;
struct SceneSetup;

class EnterNameDialog : public CORE::UI::ComeOutDialog {
public:
    static constexpr const char* Name = "EnterNameDialog";

    // Starts from an empty, hidden field and a hidden submit button, then types the prompt.
    void OpenDialog() override;
    // Bound to the field's value-changed event.
    void OnNameValueChange();
    // Bound to the submit button. An empty field is ignored.
    void Submit();

private:
    friend struct SceneSetup;

    Engine::Routine showPrompt();

    Engine::Handle<TypeWriter> m_HeaderText;
    Engine::Handle<Engine::InputField> m_NameInputField;
    Engine::Handle<Engine::Button> m_Submit;
};
