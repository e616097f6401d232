#pragma once
// The buttons the keyboard presses while this object is the top of the screen: Enter presses the
// main button, Escape (a phone's Back) the back button. Put on a dialog's root, or on the game
// screen's canvas for when no dialog is open. A key press is a click on the button, so it runs the
// very same listeners.

#include "platform/objects/Component.h"
#include "platform/objects/Object.h"
#include "platform/ui/Button.h"

struct SceneSetup;

class KeyButtons : public Engine::Component {
public:
    Engine::Button* MainButton() const { return m_MainButton.Get(); }
    Engine::Button* BackButton() const { return m_BackButton.Get(); }

private:
    friend struct SceneSetup;
    Engine::Handle<Engine::Button> m_MainButton;
    Engine::Handle<Engine::Button> m_BackButton;
};
