#pragma once
// The buttons the keyboard presses while this object is the top of the screen: Enter presses the
// main button, Escape (a phone's Back) the back button. Put on a dialog's root, or on the game
// screen's canvas for when no dialog is open. A key press is a click on the button, so it runs the
// very same listeners. A dialog may also give the digit keys buttons: 1 presses the first of them.

#include <vector>

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/Button.h"

struct SceneSetup;

class KeyButtons : public Engine::Component {
public:
    Engine::Button* MainButton() const { return m_MainButton.Get(); }
    Engine::Button* BackButton() const { return m_BackButton.Get(); }
    // The button of digit `number` (1 for the first); nullptr for none.
    Engine::Button* NumberButton(int number) const
    {
        return number >= 1 && static_cast<std::size_t>(number) <= m_NumberButtons.size()
                   ? m_NumberButtons[static_cast<std::size_t>(number) - 1].Get()
                   : nullptr;
    }

private:
    friend struct SceneSetup;
    Engine::Handle<Engine::Button> m_MainButton;
    Engine::Handle<Engine::Button> m_BackButton;
    std::vector<Engine::Handle<Engine::Button>> m_NumberButtons;
};
