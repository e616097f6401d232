#pragma once
// One floating text: fades in, holds, rises 100 units over 1.5 s and, when asked, fades out and
// destroys itself. Lives on each pop-up template of the PopUpText service; its animation runs on real
// time, unaffected by the game's time scale.

#include <string>

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/tweens/Sequence.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

struct SceneSetup;

namespace CORE::UI {

class PopUpTextItem : public Engine::Component {
public:
    // Starts the animation with the text; an empty text shows nothing. textSize -1 keeps the template's
    // font size. withinScreen first shifts the pop-up by yOffset and back inside its parent area.
    virtual void Show(const std::string& text, int textSize, bool needHide, bool withinScreen, float yOffset);

protected:
    // Raises the pop-up by yOffset (times its world scale), then moves it so that it lies inside
    // m_ParentRectTransform where it sticks out.
    void shift(float yOffset);
    void OnDestroy() override;

private:
    friend struct ::SceneSetup;
    Engine::Handle<Engine::Text> m_Text;
    Engine::Handle<Engine::CanvasGroup> m_CanvasGroup;
    Engine::Handle<Engine::RectTransform> m_ParentRectTransform;
    Engine::Handle<Engine::RectTransform> m_RectTransform;

    Engine::Sequence animation;
};

} // namespace CORE::UI
