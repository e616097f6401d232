#pragma once
// The pop-up text service, placed once in a scene: each Show makes a copy of one of its pop-up
// templates (a style, chosen by index) under itself and lets the copy's PopUpTextItem animate it.
//
//   PopUpText::Instance->Show(name, 100, 0, true, 0); // at the service's position, next frame

#include <string>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scenes/Template.h"

struct SceneSetup;

namespace CORE::UI {

class PopUpText : public Engine::Component {
public:
    // The last service created; null once it is gone.
    static inline Engine::Handle<PopUpText> Instance;

    // At once, at the world point (x, y) and the service's own z. A style index outside the
    // templates or an empty text shows nothing. textSize -1 keeps the template's size.
    virtual void Show(const std::string& text, int textSize, Engine::Vector2 position, int typeIndex, bool needHide);
    // After `time` seconds of game time (0: the next frame), at the service's position at that moment.
    virtual void Show(const std::string& text, int textSize, int typeIndex, bool needHide, float time);
    // Destroys every active pop-up under the service, at the end of the frame.
    virtual void DestroyAll();

protected:
    void Awake() override;

private:
    friend struct ::SceneSetup;
    std::vector<Engine::TemplateRef> m_PopUpTextItems;
};

} // namespace CORE::UI
