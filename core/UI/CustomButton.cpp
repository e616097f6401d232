#include "core/UI/CustomButton.h"

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/base/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace CORE::UI {

Engine::Event<std::string> CustomButton::Action_ButtonClick{Engine::WithDefaultHandler{}};

void CustomButton::Awake()
{
    Engine::Button* button = gameObject().GetComponent<Engine::Button>();
    if (!button) {
        Engine::Log::Warning("CustomButton on '" + Name() + "': no button on the object; its clicks go unreported");
        return;
    }
    // The name is read at the click, so a name set after creation is the one reported.
    button->OnClick().AddListener([self = Engine::Handle<CustomButton>(this)] {
        if (CustomButton* alive = self.Get())
            Action_ButtonClick.Raise(alive->m_ButtonName);
    });
}

} // namespace CORE::UI
