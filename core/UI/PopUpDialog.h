#pragma once
// A dialog that fades in over 0.5 s while its inner panel travels from 80 units below its centre to
// 80 above it, and fades out over 0.5 s before it hides. Both run on real time.

#include "core/UI/Dialog.h"
#include "platform/base/Object.h"
#include "platform/tweens/Sequence.h"
#include "platform/objects/Transform.h"
#include "platform/ui/CanvasGroup.h"

struct SceneSetup;

namespace CORE::UI {

class PopUpDialog : public Dialog {
protected:
    void openDialogAnimation() override;
    void closeDialogAnimation() override;
    void OnDestroy() override;

private:
    friend struct ::SceneSetup;
    Engine::Handle<Engine::Transform> m_Dialog;
    Engine::Handle<Engine::CanvasGroup> m_CanvasGroup;

    Engine::Sequence animation;
};

} // namespace CORE::UI
