#pragma once
// What a component implements to hear the pointer. The event system sends each event to the first
// object, from the one under the pointer up through its ancestors, that has a handler for it.

#include <string>

#include "platform/base/Math.h"
#include "platform/base/Object.h"

namespace Engine {

class GameObject;

struct PointerEventData {
    Vector2 position;      // screen point, origin bottom-left
    Vector2 pressPosition; // where the press began
    Vector2 delta;         // movement since the last event
    Vector2 scrollDelta;   // wheel movement (scroll events)
    Handle<GameObject> pressed;
    bool dragging = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
// The pointer came over the object or one of its children (a mouse moving onto it, a finger pressing
// it), and left it (moved off, lifted, or the object stopped taking the pointer).
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData& data) = 0;
    virtual void OnEndDrag(const PointerEventData&) {}
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& data) = 0;
};
// Where a caret key moves a text field's caret: one user-perceived character back or on, or to the
// start or the end of the text.
enum class CaretMove { Left, Right, Home, End };

// Keyboard input for the focused control.
struct ITextInputHandler {
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnBackspace() = 0;
    // The Delete key: what follows the caret.
    virtual void OnDelete() {}
    virtual void OnMoveCaret(CaretMove) {}
    virtual void OnSubmit() {}
    // Ctrl+V: the clipboard's text goes in as if typed.
    virtual void OnPaste() {}
    virtual void OnFocusLost() {}
};

} // namespace Engine
