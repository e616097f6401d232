#pragma once
// The game's keys, each reaching the code a click reaches:
//   Escape / Back  closes the full-screen ad when it may be closed; else presses the top dialog's back
//                  button (a dialog without one that animates out is closed); with no dialog open,
//                  the game screen's back button (the pause button, which opens the settings).
//   Enter          completes typing text, else presses the top dialog's main button.
//   1 … 4          press the card's answer buttons in their order while no dialog is open, else the top
//                  dialog's numbered buttons (the start dialog's records and chronicle, the chronicle's pages).
// A long-lived service: it finds what is on screen at each press.

#include "core/MultiSceneSingletonGameObject.h"
#include "platform/events/Connection.h"

class KeyButtons;

class KeyboardShortcuts : public CORE::MultiSceneSingletonGameObject<KeyboardShortcuts> {
public:
    void Back();
    void Submit();
    void Answer(int number);

    // The buttons of the top of the screen: the last opened dialog still open, else the screen's own.
    static KeyButtons* TopKeyButtons();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::ScopedConnections keys;
};
