/*
 * Centres the dialog at zero alpha, then plays the fade and the bounce one after another in a
 * single sequence held as a member.
 */
#include "core/UI/JumpingDialog.h"

#include "platform/objects/GameObject.h"
#include "platform/tweens/Tween.h"

namespace CORE::UI {

void JumpingDialog::openDialogAnimation()
{
    transform().SetLocalPosition(Engine::Vector3::Zero());
    if (Engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(0);
    gameObject().SetActive(true);

    animation.Kill();
    animation = Engine::Sequence::Create();
    if (Engine::CanvasGroup* group = m_CanvasGroup.Get())
        animation.Append(group->Fade(1, 0.04f));
    if (Engine::Transform* panel = m_Dialog.Get()) {
        animation.Append(Engine::Tween::LocalScale(*panel, {1.02f, 1.02f, 1}, 0.04f));
        animation.Append(Engine::Tween::LocalScale(*panel, {1, 1, 1}, 0.06f));
    }
    animation.SetUpdate(true).SetTarget(this);
}

void JumpingDialog::OnDestroy()
{
    // Stopped before the base teardown, since the sequence's steps act on this dialog's panel and
    // group.
    animation.Kill();
    Dialog::OnDestroy();
}

} // namespace CORE::UI
