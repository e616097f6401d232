/*
 * Translates SDL events into EventSystem calls. Events wait in a queue until DispatchQueued passes
 * them in order to Dispatch, which converts positions with the sizes last given to SetGeometry.
 * Mouse and touch share one pointer: a press by one is ignored while the other is held down, and
 * lastPointer keeps the latest position for the wheel to use. FollowFocus works apart from the
 * queue and switches SDL's text input to match the focus.
 */
#include "platform/desktop/DesktopInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/ui/EventSystem.h"

namespace Engine {

void DesktopInput::SetGeometry(Vector2 windowPoints, Vector2 drawablePixels)
{
    // Sizes are kept at 1 or more, so ToScreen cannot divide by zero.
    windowSize = {std::max(windowPoints.x, 1.0f), std::max(windowPoints.y, 1.0f)};
    drawableSize = {std::max(drawablePixels.x, 1.0f), std::max(drawablePixels.y, 1.0f)};
}

Vector2 DesktopInput::ToScreen(float windowX, float windowY) const
{
    const float scaleX = drawableSize.x / windowSize.x;
    const float scaleY = drawableSize.y / windowSize.y;
    // The y axis flips here. With a 540 x 960 window and a 1080 x 1920 drawable, window point
    // (100, 200) becomes (200, 1920 - 400) = (200, 1520).
    return {windowX * scaleX, drawableSize.y - windowY * scaleY};
}

// Fractions scale straight to pixels, so the window's size in points plays no part: in a 1080 x
// 1920 drawable, (0.25, 0.25) becomes (270, 1440).
Vector2 DesktopInput::TouchToScreen(float x, float y) const { return {x * drawableSize.x, (1 - y) * drawableSize.y}; }

bool DesktopInput::IsInput(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_TEXTINPUT:
    case SDL_KEYDOWN:
        return true;
    default:
        return false;
    }
}

void DesktopInput::DispatchQueued()
{
    // A handler may open a window that the next poll fills the queue for; take the queue first.
    std::vector<SDL_Event> events;
    events.swap(queued);
    for (const SDL_Event& event : events)
        Dispatch(event);
}

void DesktopInput::Dispatch(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as the mouse; those come through the finger events.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || fingerDown)
            return;
        lastPointer = ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        mouseDown = true;
        EventSystem::PointerDown(lastPointer);
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return;
        lastPointer = ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        EventSystem::PointerMove(lastPointer);
        return;
    case SDL_MOUSEBUTTONUP:
        // A release counts only when its press was accepted, so a press ignored during a touch
        // does not end in a stray PointerUp.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown)
            return;
        lastPointer = ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        mouseDown = false;
        EventSystem::PointerUp(lastPointer);
        return;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return;
        // SDL reverses the signs when the system scrolls the flipped way; multiplying by -1 undoes
        // that, so a flipped preciseY of -2 arrives as 2.
        const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        EventSystem::Scroll(lastPointer, Vector2{event.wheel.preciseX, event.wheel.preciseY} * sign);
        return;
    }
    case SDL_FINGERDOWN:
        // One finger is followed at a time. A second finger is ignored here, and its moves and
        // lift then fail the id test in the cases below.
        if (fingerDown || mouseDown)
            return;
        fingerDown = true;
        finger = event.tfinger.fingerId;
        lastPointer = TouchToScreen(event.tfinger.x, event.tfinger.y);
        EventSystem::PointerDown(lastPointer);
        return;
    case SDL_FINGERMOTION:
        if (!fingerDown || event.tfinger.fingerId != finger)
            return;
        lastPointer = TouchToScreen(event.tfinger.x, event.tfinger.y);
        EventSystem::PointerMove(lastPointer);
        return;
    case SDL_FINGERUP:
        if (!fingerDown || event.tfinger.fingerId != finger)
            return;
        fingerDown = false;
        lastPointer = TouchToScreen(event.tfinger.x, event.tfinger.y);
        EventSystem::PointerUp(lastPointer);
        EventSystem::PointerGone(); // a lifted finger hovers over nothing
        return;
    case SDL_TEXTINPUT:
        if (EventSystem::Focused())
            EventSystem::TextInput(event.text.text);
        return;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            EventSystem::Backspace();
            return;
        case SDLK_v:
            // Ctrl+V returns before the repeat test further down, so holding it pastes again on
            // each repeat. A plain V falls through and does nothing here; its letter arrives as
            // SDL_TEXTINPUT.
            if ((event.key.keysym.mod & KMOD_CTRL) != 0 && EventSystem::Focused()) {
                EventSystem::Paste();
                return;
            }
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Return and Escape act once per press, while Backspace, Delete and the arrows also
            // act on key repeats.
            if (!event.key.repeat)
                EventSystem::Submit();
            return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!event.key.repeat)
                EventSystem::Back();
            return;
        case SDLK_DELETE:
            EventSystem::Delete();
            return;
        case SDLK_LEFT:
        case SDLK_RIGHT:
        case SDLK_HOME:
        case SDLK_END:
            // In a text field these move its caret; elsewhere Left and Right step through the
            // choices as Up and Down do.
            if (EventSystem::Focused()) {
                const SDL_Keycode key = event.key.keysym.sym;
                EventSystem::MoveCaret(key == SDLK_LEFT    ? CaretMove::Left
                                       : key == SDLK_RIGHT ? CaretMove::Right
                                       : key == SDLK_HOME  ? CaretMove::Home
                                                           : CaretMove::End);
            } else if (event.key.keysym.sym == SDLK_LEFT || event.key.keysym.sym == SDLK_RIGHT) {
                EventSystem::Navigate(event.key.keysym.sym == SDLK_LEFT ? -1 : 1);
            }
            return;
        case SDLK_UP:
            EventSystem::Navigate(-1);
            return;
        case SDLK_DOWN:
            EventSystem::Navigate(1);
            return;
        default:
            break;
        }
        // A held key repeats; one press is one answer.
        if (event.key.repeat)
            return;
        // The top-row codes run from 0 to 9, so the 7 key gives 7 directly. The keypad codes start
        // at 1 and put 0 after 9, so keypad 3 gives 2 + 1 = 3 and keypad 0 needs its own case.
        if (event.key.keysym.sym >= SDLK_0 && event.key.keysym.sym <= SDLK_9)
            EventSystem::Digit(event.key.keysym.sym - SDLK_0);
        else if (event.key.keysym.sym >= SDLK_KP_1 && event.key.keysym.sym <= SDLK_KP_9)
            EventSystem::Digit(event.key.keysym.sym - SDLK_KP_1 + 1);
        else if (event.key.keysym.sym == SDLK_KP_0)
            EventSystem::Digit(0);
        return;
    default:
        return;
    }
}

void DesktopInput::FollowFocus()
{
    const bool wanted = EventSystem::Focused() != nullptr;
    // SDL is called only on a change. The flag starts false, which matches the driver stopping
    // text input when it opens the window.
    if (wanted == textInput)
        return;
    textInput = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

} // namespace Engine
