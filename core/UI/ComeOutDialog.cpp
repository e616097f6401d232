/*
 * Hands showing and hiding to an animation controller. Awake looks the controller up, opening and
 * closing set its triggers, and the event handled in the constructor leads to DialogClosed, which
 * deactivates the object.
 */
#include "core/UI/ComeOutDialog.h"

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"

namespace CORE::UI {

ComeOutDialog::ComeOutDialog()
{
    HandleAnimationEvent("DialogClosed", [this] { DialogClosed(); });
}

void ComeOutDialog::Awake()
{
    Dialog::Awake();
    animator = gameObject().GetComponent<Engine::Animator>();
}

void ComeOutDialog::openDialogAnimation()
{
    // Awake left the object inactive, so the base activates it before the trigger is set.
    Dialog::openDialogAnimation();
    if (Engine::Animator* controller = animator.Get())
        controller->SetTrigger("Open");
    else
        Engine::Log::Warning("ComeOutDialog '" + m_DialogName + "': no animation controller to open with");
}

void ComeOutDialog::closeDialogAnimation()
{
    if (Engine::Animator* controller = animator.Get()) {
        controller->SetTrigger("Close");
        return;
    }
    // Without its controller no close animation would ever hide the dialog.
    Engine::Log::Warning("ComeOutDialog '" + m_DialogName + "': no animation controller; hidden at once");
    DialogClosed();
}

} // namespace CORE::UI
