#pragma once
// The button row of the start and game-over dialogs: hidden and inert while the dialog types its
// text, then faded in on the real clock (a paused game does not hold it back) and made live.

#include "platform/tweens/Tween.h"
#include "platform/ui/CanvasGroup.h"

class ButtonsReveal {
public:
    static constexpr float FadeSeconds = 0.2f;

    // Stops a reveal under way; the row (when there is one) goes transparent and ignores input.
    void Hide(Engine::CanvasGroup* row);
    // Fades the row in from where it stands and makes it live at once; without a row, nothing.
    void Show(Engine::CanvasGroup* row);
    void Stop() { fade.Kill(); }

private:
    Engine::Tween fade;
};
