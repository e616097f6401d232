#pragma once
// The game's keys, each reaching the code a click reaches:
//   Escape / Back  closes the full-screen ad when it may be closed; else presses the top dialog's back
//                  button (a dialog without one that animates out is closed); with no dialog open,
//                  the game screen's back button (the pause button, which opens the settings).
//   Enter          completes typing text, else presses the top dialog's main button; on the card, the
//                  picked answer.
//   1 … 4          pick the card's answer buttons in their order, while no dialog is open (the picked
//                  answer's indicators are marked, AnswerPreview); the picked one again answers. With
//                  the preview off in the settings, a digit answers at once. While a dialog is open,
//                  they press its numbered buttons (the start dialog's records and chronicle, the
//                  chronicle's pages).
//   arrows         pick the previous or next answer.
// A long-lived service: it finds what is on screen at each press.

#include "core/MultiSceneSingletonGameObject.h"
#include "platform/events/Connection.h"
#include "platform/base/Object.h"

class KeyButtons;
class OptionButton;

class KeyboardShortcuts : public CORE::MultiSceneSingletonGameObject<KeyboardShortcuts> {
public:
    void Back();
    void Submit();
    void Answer(int number);
    void Navigate(int step);

    // The buttons of the top of the screen: the last opened dialog still open, else the screen's own.
    static KeyButtons* TopKeyButtons();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Pick(OptionButton* option);
    void Unpick();
    // The picked answer while it is still one of the shown card's live answers.
    OptionButton* PickedOnShownCard();

    Engine::ScopedConnections keys;
    Engine::Handle<OptionButton> picked;
};
