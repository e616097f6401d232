#include "core/UI/PopUpDialog.h"

#include "platform/objects/GameObject.h"
#include "platform/tweens/Tween.h"

namespace CORE::UI {
namespace {

constexpr float FadeSeconds = 0.5f;
constexpr float PanelStartY = -80;
constexpr float PanelEndY = 80;

Engine::Tween FadeTo(const Engine::Handle<Engine::CanvasGroup>& group, float alpha, float seconds)
{
    return Engine::Tween::To([group] { return group ? group->Alpha() : 0.0f; },
                             [group](float value) {
                                 if (group)
                                     group->SetAlpha(value);
                             },
                             alpha, seconds)
        .SetTarget(group);
}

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
    if (m_CanvasGroup)
        animation.Append(FadeTo(m_CanvasGroup, 1, FadeSeconds));
    if (Engine::Transform* panel = m_Dialog.Get())
        animation.Join(Engine::Tween::LocalMove(*panel, {0, PanelEndY, 0}, FadeSeconds));
    animation.SetUpdate(true).SetTarget(this);
}

void PopUpDialog::closeDialogAnimation()
{
    animation.Kill();
    animation = Engine::Sequence::Create();
    if (m_CanvasGroup)
        animation.Append(FadeTo(m_CanvasGroup, 0, FadeSeconds));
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
