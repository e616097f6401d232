#pragma once
// Gives the button on its object a name and reports each of its clicks through one static event
// (the audio controller plays the click sound from it).

#include <string>

#include "platform/objects/Component.h"
#include "platform/events/Event.h"

struct SceneSetup;

namespace CORE::UI {

class CustomButton : public Engine::Component {
public:
    // Raised with the button's name on every click; holds a do-nothing handler from the start.
    static Engine::Event<std::string> Action_ButtonClick;

    const std::string& ButtonName() const { return m_ButtonName; }

protected:
    void Awake() override;

private:
    friend struct ::SceneSetup;
    std::string m_ButtonName = "NoName";
};

} // namespace CORE::UI
