#pragma once
// A dialog that fades in quickly with a small bounce of its inner panel (0.14 s on real time) and
// hides at once.

#include "core/UI/Dialog.h"
#include "platform/base/Object.h"
#include "platform/tweens/Sequence.h"
#include "platform/objects/Transform.h"
#include "platform/ui/CanvasGroup.h"

struct SceneSetup;

namespace CORE::UI {

class JumpingDialog : public Dialog {
protected:
    void openDialogAnimation() override;
    void OnDestroy() override;

private:
    friend struct ::SceneSetup;
    Engine::Handle<Engine::Transform> m_Dialog;
    Engine::Handle<Engine::CanvasGroup> m_CanvasGroup;

    Engine::Sequence animation;
};

} // namespace CORE::UI
