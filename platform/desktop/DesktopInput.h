#pragma once
// Turns SDL input events into the engine's input: the left mouse button and the first finger on a
// touch screen are the pointer, the wheel scrolls, typed text and Backspace/Return go to the focused
// control, Escape (and a phone's back key) is the back key. Window coordinates (top-left origin, in
// window points) become screen points (bottom-left origin, in drawable pixels).
//
// The driver queues events as it polls them and dispatches the queue in the frame's input stage.

#include <SDL_events.h>

#include <vector>

#include "platform/base/Math.h"

namespace Engine {

class DesktopInput {
public:
    // The window's size in points and its drawable size in pixels (they differ on high-density screens).
    void SetGeometry(Vector2 windowPoints, Vector2 drawablePixels);
    Vector2 ToScreen(float windowX, float windowY) const;
    // A touch position given in fractions of the window.
    Vector2 TouchToScreen(float x, float y) const;

    // Whether the event is input this class handles.
    static bool IsInput(const SDL_Event& event);
    void Queue(const SDL_Event& event) { queued.push_back(event); }
    void DispatchQueued();
    void Dispatch(const SDL_Event& event);

    // Starts SDL text input while a control has the focus and stops it when none has.
    void FollowFocus();

private:
    Vector2 windowSize{1, 1};
    Vector2 drawableSize{1, 1};
    Vector2 lastPointer;
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;
    bool textInput = false;
    std::vector<SDL_Event> queued;
};

} // namespace Engine
