#pragma once
// A dialog whose motion lies in its animation controller: triggers "Open" and "Close", and a close
// animation that ends with the event "DialogClosed". After CloseDialog it stays visible, already not
// open, until that event hides it.

#include "core/UI/Dialog.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/Animator.h"
#include "platform/base/Object.h"
#include "platform/objects/Transform.h"
#include "platform/ui/CanvasGroup.h"

struct SceneSetup;

namespace CORE::UI {

class ComeOutDialog : public Dialog, public Engine::AnimationEventReceiver {
public:
    ComeOutDialog();

protected:
    void Awake() override;
    void openDialogAnimation() override;
    void closeDialogAnimation() override;

private:
    friend struct ::SceneSetup;
    // Kept for the scene's layout; the animation controller moves the dialog.
    Engine::Handle<Engine::Transform> m_Dialog;
    Engine::Handle<Engine::CanvasGroup> m_CanvasGroup;

    Engine::Handle<Engine::Animator> animator;
};

} // namespace CORE::UI
