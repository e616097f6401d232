#pragma once
// Routes input to the user interface. Drivers (the desktop backend, tests) feed pointer and keyboard
// events; a press goes to the topmost raycast target under the point that no group fade lets through,
// a click to the same object when the pointer is released over it, typed text to the focused control.
// Escape on the desktop is the back key; Enter goes to the focused control, or to whoever listens for
// it when no control has the focus, and so do the digit keys.

#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "platform/ui/PointerEvents.h"

namespace Engine {

class Graphic;

class EventSystem {
public:
    static void PointerDown(Vector2 screenPoint);
    // The pointer moved, pressed or not: the object under it hears that it entered (and the last one
    // that it left); a pressed pointer also drags.
    static void PointerMove(Vector2 screenPoint);
    // The pointer is nowhere over the window any more (it left it, or the finger lifted).
    static void PointerGone();
    static void PointerUp(Vector2 screenPoint);
    // Down and up at the same point.
    static void Click(Vector2 screenPoint);
    static void Scroll(Vector2 screenPoint, Vector2 delta);
    static void TextInput(const std::string& utf8);
    static void Backspace();
    static void Delete();
    // Left, Right, Home and End for the focused control.
    static void MoveCaret(CaretMove move);
    // Ctrl+V for the focused control.
    static void Paste();
    static void Submit();
    static void Back();
    // A digit key (0 … 9) pressed while no text control has the focus.
    static void Digit(int digit);

    // Graphics under the point, the topmost first.
    static std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
    static GameObject* Focused();
    static void SetFocus(GameObject* object);
    static bool IsPointerDown();

    static Event<>& BackPressed();
    // Enter pressed while no control has the focus.
    static Event<>& SubmitPressed();
    static Event<int>& DigitPressed();
    // An arrow key: -1 for up or left, +1 for down or right.
    static void Navigate(int step);
    static Event<int>& NavigatePressed();

    // Pixels the pointer must travel before a press becomes a drag.
    static constexpr float DragThreshold = 10;
};

} // namespace Engine
