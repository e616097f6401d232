/*
 * Turns pointer and key input into calls on the handler interfaces that components implement. A
 * screen point is resolved to its topmost graphic, and the search for a handler climbs from there
 * through the parents, so a press on a label can reach the button around it. The press, the drag
 * target, the hovered object and the focus live in one shared pointer state: PointerDown starts a
 * gesture in it, and PointerMove and PointerUp carry that gesture on. Text keys go to the focused
 * object's handler, while Enter, digits and arrows raise events when no control takes them.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/objects/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

// Objects are held by handle and looked up again at each event, with a null check, because a
// handler may have destroyed them since the last one.
struct PointerState {
    bool down = false;
    PointerEventData data;
    Handle<GameObject> dragTarget;
    Handle<GameObject> focused;
    Handle<GameObject> hovered; // the enter handler's object under the pointer
    Vector2 last;
};

PointerState& State()
{
    static PointerState state;
    // A static of its own, so the reset is registered once, on the first call, and after the state
    // it writes to exists.
    static const ProcessState::Registration registration{"EventSystem pointer", ProcessState::Scope::World,
                                                         [] { state = PointerState{}; }};
    return state;
}

// Appends parents before children and earlier siblings before later ones, which is the drawing
// order RaycastAll relies on. An inactive object ends the walk for its whole subtree.
void CollectGraphics(GameObject& object, std::vector<Graphic*>& out)
{
    if (!object.ActiveInHierarchy())
        return;
    for (Graphic* graphic : object.GetComponents<Graphic>())
        if (graphic->IsActiveAndEnabled())
            out.push_back(graphic);
    for (GameObject* child : object.Children())
        CollectGraphics(*child, out);
}

// The nearest object wins, and a disabled component is passed over, so the search goes on to the
// ancestors. When nothing is found, `owner` is left untouched; HandlerObject therefore starts it
// at null.
template <class Handler> Handler* FindHandler(GameObject* object, GameObject** owner = nullptr)
{
    for (GameObject* current = object; current; current = current->ParentObject())
        for (const auto& component : current->Components())
            if (auto* handler = dynamic_cast<Handler*>(component.get());
                handler && component->IsActiveAndEnabled()) {
                if (owner)
                    *owner = current;
                return handler;
            }
    return nullptr;
}

// Gives the object instead of the handler, so that it can be compared with another event's result
// and kept in a handle.
template <class Handler> GameObject* HandlerObject(GameObject* object)
{
    GameObject* owner = nullptr;
    FindHandler<Handler>(object, &owner);
    return owner;
}

// Keeps a throwing handler from cutting off the steps after it: when OnPointerExit throws,
// OnPointerEnter still follows. Only exceptions derived from std::exception are caught; others
// pass through.
template <class Call> void Guarded(const char* what, Call call)
{
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception in ") + what + ": " + error.what());
    }
}

GameObject* TopmostAt(Vector2 point)
{
    auto hits = EventSystem::RaycastAll(point);
    return hits.empty() ? nullptr : &hits.front()->gameObject();
}

// Tells the object under the point that the pointer entered it, and the one before that it left.
void Hover(GameObject* hit, const PointerEventData& data)
{
    auto& state = State();
    // Handler objects are compared, not the graphics hit, so moving from a button's background to
    // its label, where both lead to the same handler object, sends neither exit nor enter.
    GameObject* now = HandlerObject<IPointerEnterHandler>(hit);
    if (!now)
        now = HandlerObject<IPointerExitHandler>(hit);
    GameObject* before = state.hovered.Get();
    if (now == before)
        return;
    // Stored before the handlers run, so that a handler that causes another hover change starts
    // from the new object. A null `before` or `now` finds no handler, which leaves just the other
    // call.
    state.hovered = now;
    if (auto* handler = FindHandler<IPointerExitHandler>(before))
        Guarded("OnPointerExit", [&] { handler->OnPointerExit(data); });
    if (auto* handler = FindHandler<IPointerEnterHandler>(now))
        Guarded("OnPointerEnter", [&] { handler->OnPointerEnter(data); });
}

} // namespace

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPoint)
{
    std::vector<Graphic*> drawn;
    for (Canvas* canvas : Canvas::AllInDrawOrder())
        CollectGraphics(canvas->gameObject(), drawn);
    std::vector<Graphic*> hits;
    // Read backwards, the last drawn comes first: graphics 1 and 2 on one canvas and 3 on a later
    // one give 3, 2, 1. A graphic that fails a test is skipped and does not hide those beneath it.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        Graphic* graphic = *it;
        if (!graphic->RaycastTarget() || !CanvasGroup::RaycastsReach(graphic->gameObject()))
            continue;
        if (!RectMask::IsVisibleAt(graphic->gameObject(), screenPoint))
            continue;
        if (graphic->Raycast(screenPoint))
            hits.push_back(graphic);
    }
    return hits;
}

void EventSystem::PointerDown(Vector2 screenPoint)
{
    auto& state = State();
    GameObject* hit = TopmostAt(screenPoint);
    state.down = true;
    state.last = screenPoint;
    // Fresh data, so that neither the drag flag nor the pressed object of the last gesture carries
    // over into this one.
    state.data = PointerEventData{};
    state.data.position = screenPoint;
    state.data.pressPosition = screenPoint;
    state.dragTarget = nullptr;

    // A press elsewhere takes the focus from an input field.
    if (GameObject* focused = state.focused.Get(); focused && (!hit || !hit->transform().IsChildOf(focused->transform())))
        SetFocus(nullptr);

    // Comes before the press, so that an object touched without an earlier move hears enter first
    // and down second.
    Hover(hit, state.data);
    // Without a down handler the click handler's object counts as pressed. PointerUp sends a click
    // only if the object kept here is also the click handler's object at release.
    GameObject* pressed = HandlerObject<IPointerDownHandler>(hit);
    if (!pressed)
        pressed = HandlerObject<IPointerClickHandler>(hit);
    state.data.pressed = pressed;
    if (auto* handler = FindHandler<IPointerDownHandler>(pressed))
        Guarded("OnPointerDown", [&] { handler->OnPointerDown(state.data); });
    // Looked up apart from the pressed object, so a press on a button inside a draggable list can
    // press the button and still drag the list.
    state.dragTarget = HandlerObject<IDragHandler>(hit);
}

void EventSystem::PointerMove(Vector2 screenPoint)
{
    auto& state = State();
    // An unpressed move only updates the hover. It uses data of its own and leaves the gesture's
    // data as it was.
    if (!state.down) {
        PointerEventData data;
        data.position = screenPoint;
        Hover(TopmostAt(screenPoint), data);
        return;
    }
    Hover(TopmostAt(screenPoint), state.data);
    // Must be taken before `last` is overwritten: from (100, 200) to (103, 204) the delta is (3,
    // 4).
    state.data.delta = screenPoint - state.last;
    state.data.position = screenPoint;
    state.last = screenPoint;
    GameObject* dragObject = state.dragTarget.Get();
    auto* drag = dragObject ? FindHandler<IDragHandler>(dragObject) : nullptr;
    // With no drag handler the gesture never becomes a drag, so it can still end as a click
    // however far the pointer went.
    if (!drag)
        return;
    // Measured from the press and not from the previous move, so small steps add up: after a press
    // at (100, 100), a move to (106, 100) does nothing and one to (110, 100) starts the drag. That
    // same move also sends OnDrag, and coming back inside the threshold does not end the drag.
    if (!state.data.dragging && (screenPoint - state.data.pressPosition).Magnitude() >= DragThreshold) {
        state.data.dragging = true;
        Guarded("OnBeginDrag", [&] { drag->OnBeginDrag(state.data); });
    }
    if (state.data.dragging)
        Guarded("OnDrag", [&] { drag->OnDrag(state.data); });
}

void EventSystem::PointerUp(Vector2 screenPoint)
{
    auto& state = State();
    if (!state.down)
        return;
    // The last stretch counts as a move, so a pointer that reaches the threshold only on release
    // still begins a drag and gives no click. `down` has to be true until this is done, or the
    // move would be taken for a hover.
    PointerMove(screenPoint);
    state.down = false;
    state.data.position = screenPoint;
    // The up goes to the object that was pressed, wherever the pointer is now.
    GameObject* pressed = state.data.pressed.Get();
    if (auto* handler = FindHandler<IPointerUpHandler>(pressed))
        Guarded("OnPointerUp", [&] { handler->OnPointerUp(state.data); });
    if (state.data.dragging) {
        if (GameObject* dragObject = state.dragTarget.Get())
            if (auto* drag = FindHandler<IDragHandler>(dragObject))
                Guarded("OnEndDrag", [&] { drag->OnEndDrag(state.data); });
        return; // a drag is not a click
    }
    // Found again at the release point, so sliding off the pressed object cancels the click. Two
    // nulls would compare equal, hence the check on `pressed`.
    GameObject* released = HandlerObject<IPointerClickHandler>(TopmostAt(screenPoint));
    if (pressed && released == pressed)
        if (auto* handler = FindHandler<IPointerClickHandler>(pressed))
            Guarded("OnPointerClick", [&] { handler->OnPointerClick(state.data); });
}

// A null hit has no handler object, so the hovered object hears its exit and nothing is entered. A
// press in progress is left alone.
void EventSystem::PointerGone()
{
    PointerEventData data;
    data.position = State().last;
    Hover(nullptr, data);
}

void EventSystem::Click(Vector2 screenPoint)
{
    PointerDown(screenPoint);
    PointerUp(screenPoint);
}

void EventSystem::Scroll(Vector2 screenPoint, Vector2 delta)
{
    PointerEventData data;
    data.position = screenPoint;
    data.scrollDelta = delta;
    if (auto* handler = FindHandler<IScrollHandler>(TopmostAt(screenPoint)))
        Guarded("OnScroll", [&] { handler->OnScroll(data); });
}

void EventSystem::TextInput(const std::string& utf8)
{
    if (auto* handler = FindHandler<ITextInputHandler>(Focused()))
        Guarded("OnTextInput", [&] { handler->OnTextInput(utf8); });
}

void EventSystem::Backspace()
{
    if (auto* handler = FindHandler<ITextInputHandler>(Focused()))
        Guarded("OnBackspace", [&] { handler->OnBackspace(); });
}

void EventSystem::Delete()
{
    if (auto* handler = FindHandler<ITextInputHandler>(Focused()))
        Guarded("OnDelete", [&] { handler->OnDelete(); });
}

void EventSystem::MoveCaret(CaretMove move)
{
    if (auto* handler = FindHandler<ITextInputHandler>(Focused()))
        Guarded("OnMoveCaret", [&] { handler->OnMoveCaret(move); });
}

void EventSystem::Paste()
{
    if (auto* handler = FindHandler<ITextInputHandler>(Focused()))
        Guarded("OnPaste", [&] { handler->OnPaste(); });
}

// The event is also raised when an object has the focus but neither it nor an ancestor handles
// text.
void EventSystem::Submit()
{
    if (auto* handler = FindHandler<ITextInputHandler>(Focused()))
        Guarded("OnSubmit", [&] { handler->OnSubmit(); });
    else
        Guarded("an Enter key handler", [] { SubmitPressed().Raise(); });
}

// Values outside 0 to 9 are dropped, and so is a digit pressed while an object has the focus.
void EventSystem::Digit(int digit)
{
    if (digit < 0 || digit > 9 || Focused())
        return;
    Guarded("a digit key handler", [digit] { DigitPressed().Raise(digit); });
}

void EventSystem::Back()
{
    Guarded("a back key handler", [] { BackPressed().Raise(); });
}

// An object switched off counts as unfocused, though the handle still keeps it.
GameObject* EventSystem::Focused()
{
    GameObject* focused = State().focused.Get();
    return focused && focused->ActiveInHierarchy() ? focused : nullptr;
}

void EventSystem::SetFocus(GameObject* object)
{
    auto& state = State();
    GameObject* previous = state.focused.Get();
    if (previous == object)
        return;
    // Changed before OnFocusLost is called, because InputField redraws there and asks whether it
    // still has the focus. Setting the same object again returns above and reports no loss.
    state.focused = object;
    if (previous)
        if (auto* handler = FindHandler<ITextInputHandler>(previous))
            Guarded("OnFocusLost", [&] { handler->OnFocusLost(); });
}

bool EventSystem::IsPointerDown() { return State().down; }

// The event is created on first use, together with a registration whose reset drops its listeners;
// the other events here follow the same pattern.
Event<>& EventSystem::BackPressed()
{
    static Event<> back;
    static const ProcessState::Registration registration{"EventSystem::BackPressed", [] { back.DisconnectAll(); }};
    return back;
}

Event<>& EventSystem::SubmitPressed()
{
    static Event<> submit;
    static const ProcessState::Registration registration{"EventSystem::SubmitPressed", [] { submit.DisconnectAll(); }};
    return submit;
}

Event<int>& EventSystem::DigitPressed()
{
    static Event<int> digit;
    static const ProcessState::Registration registration{"EventSystem::DigitPressed", [] { digit.DisconnectAll(); }};
    return digit;
}

// A zero step has no direction and is ignored, as are arrows while an object has the focus.
void EventSystem::Navigate(int step)
{
    if (step == 0 || Focused())
        return;
    Guarded("an arrow key handler", [step] { NavigatePressed().Raise(step); });
}

Event<int>& EventSystem::NavigatePressed()
{
    static Event<int> navigate;
    static const ProcessState::Registration registration{"EventSystem::NavigatePressed", [] { navigate.DisconnectAll(); }};
    return navigate;
}

} // namespace Engine
