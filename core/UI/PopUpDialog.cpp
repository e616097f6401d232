/*
 * Runs opening and closing as sequences kept in one member, so starting either one kills the
 * other. Opening activates the object and resets position, panel and alpha before the tweens
 * begin; closing deactivates it only when its sequence completes.
 */
#include "core/UI/PopUpDialog.h"

#include "platform/objects/GameObject.h"
#include "platform/tweens/Tween.h"

namespace CORE::UI {
namespace {

constexpr float FadeSeconds = 0.5f;
constexpr float PanelStartY = -80;
constexpr float PanelEndY = 80;

} // namespace

void PopUpDialog::openDialogAnimation()
{
    gameObject().SetActive(true);
    transform().SetLocalPosition(Engine::Vector3::Zero());
    if (Engine::Transform* panel = m_Dialog.Get())
        panel->SetLocalPosition({0, PanelStartY, 0});
    if (Engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(0);

    // A close fade still running would hide the dialog that is opening again.
    animation.Kill();
    animation = Engine::Sequence::Create();
    if (Engine::CanvasGroup* group = m_CanvasGroup.Get())
        animation.Append(group->Fade(1, FadeSeconds));
    // Join starts the move together with the fade; Append would start it afterwards.
    if (Engine::Transform* panel = m_Dialog.Get())
        animation.Join(Engine::Tween::LocalMove(*panel, {0, PanelEndY, 0}, FadeSeconds));
    animation.SetUpdate(true).SetTarget(this);
}

void PopUpDialog::closeDialogAnimation()
{
    animation.Kill();
    animation = Engine::Sequence::Create();
    // Without a canvas group, an empty interval of the same length keeps the hiding 0.5 s after
    // the close.
    if (Engine::CanvasGroup* group = m_CanvasGroup.Get())
        animation.Append(group->Fade(0, FadeSeconds));
    else
        animation.AppendInterval(FadeSeconds);
    animation.SetUpdate(true).SetTarget(this).OnComplete([self = Engine::Handle<PopUpDialog>(this)] {
        if (self)
            self->gameObject().SetActive(false);
    });
}

void PopUpDialog::OnDestroy()
{
    animation.Kill();
    Dialog::OnDestroy();
}

} // namespace CORE::UI
