/*
 * Feeds handmade SDL events to DesktopInput and checks what the UI makes of them: clicks, typed
 * text, scrolling, focus and navigation. Press queues a batch and then dispatches it, so the order
 * inside a batch is the order in which the UI sees the events. Button and probe share one object,
 * which lets the same spot serve the pointer, wheel and focus tests. Clicks and heard entries add
 * up within a test, so an expected value counts everything since its start.
 */
#include "platform/desktop/DesktopInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/UiTest.h"

using namespace Engine;

namespace {

// Records what reaches it as the focused control or as the object under the wheel.
class InputProbe : public Component, public ITextInputHandler, public IScrollHandler {
public:
    // One entry per call, in order of arrival, so a single comparison checks both what came and in
    // which sequence.
    std::vector<std::string> heard;
    void OnTextInput(const std::string& utf8) override { heard.push_back("text " + utf8); }
    void OnBackspace() override { heard.push_back("backspace"); }
    void OnSubmit() override { heard.push_back("submit"); }
    void OnScroll(const PointerEventData& data) override
    {
        // The cast gives "scroll 3" instead of "scroll 3.000000" and drops any fraction.
        heard.push_back("scroll " + std::to_string(static_cast<int>(data.scrollDelta.y)));
    }
};

// Takes window points with y counted downwards. The last argument names the mouse;
// SDL_TOUCH_MOUSEID there marks a mouse event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.x = x;
    event.button.y = y;
    event.button.button = button;
    event.button.which = which;
    return event;
}

// Finger positions are fractions of the window, so (0.5, 0.25) is window point (270, 240).
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID finger = 1)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.fingerId = finger;
    return event;
}

// A repeat other than 0 stands for a key that is being held down.
SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

SDL_Event Typed(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event holds a fixed array; the copy is cut to fit and stays terminated.
    SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
    return event;
}

// A 540 × 960 window whose drawable is twice as dense, as on a high-density screen; the button's
// centre is at window point (270, 240), screen pixel (540, 1440).
class DesktopInputTest : public TestSupport::UiTest {
protected:
    DesktopInputTest()
    {
        input.SetGeometry({540, 960}, {1080, 1920});
        // The offset counts from the screen's centre at (540, 960), which puts the button at x 440
        // … 640 and y 1390 … 1490.
        RectTransform& rect = MakeRect("Button", {200, 100}, {0, 480});
        rect.gameObject().AddComponent<Image>();
        probe = rect.gameObject().AddComponent<InputProbe>();
        button = rect.gameObject().AddComponent<Button>();
        button->OnClick().AddListener([this] { ++clicks; });
    }

    // Nothing is dispatched until the whole batch is queued, as when several events arrive between
    // two frames.
    void Press(const std::vector<SDL_Event>& events)
    {
        for (const SDL_Event& event : events)
            input.Queue(event);
        input.DispatchQueued();
    }

    DesktopInput input;
    InputProbe* probe = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

} // namespace

TEST_F(DesktopInputTest, WindowPointsBecomeScreenPixelsFromTheBottomLeft)
{
    // Both axes double and y flips: 270 × 2 = 540 and (960 - 240) × 2 = 1440. A touch scales by
    // the drawable instead: 0.5 × 1080 and (1 - 0.25) × 1920.
    EXPECT_EQ(input.ToScreen(270, 240), Vector2(540, 1440));
    EXPECT_EQ(input.ToScreen(0, 960), Vector2(0, 0));
    EXPECT_EQ(input.TouchToScreen(0.5f, 0.25f), Vector2(540, 1440));
}

TEST_F(DesktopInputTest, TheLeftButtonAndTheFirstFingerAreThePointer)
{
    Press({MouseButton(SDL_MOUSEBUTTONDOWN, 270, 240), MouseButton(SDL_MOUSEBUTTONUP, 270, 240)});
    EXPECT_EQ(clicks, 1);
    // Window y 720 becomes (960 - 720) × 2 = 480, far below the button. Taking y without the flip
    // would hit it.
    Press({MouseButton(SDL_MOUSEBUTTONDOWN, 270, 720), MouseButton(SDL_MOUSEBUTTONUP, 270, 720)}); // mirrored: away
    Press({MouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_BUTTON_RIGHT),
           MouseButton(SDL_MOUSEBUTTONUP, 270, 240, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(clicks, 1);

    // A touch arrives as finger events and again as the mouse; only the fingers count, and only the first.
    Press({Finger(SDL_FINGERDOWN, 0.5f, 0.25f), MouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
           Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2), Finger(SDL_FINGERUP, 0.9f, 0.9f, 2),
           MouseButton(SDL_MOUSEBUTTONUP, 270, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    // The batch already held the lifting of the second finger and of the touch's mouse copy;
    // neither may end the first finger's press.
    EXPECT_EQ(clicks, 1) << "the first finger has not lifted yet";
    EXPECT_TRUE(button->IsPressed());
    Press({Finger(SDL_FINGERUP, 0.5f, 0.25f)});
    EXPECT_EQ(clicks, 2);
}

TEST_F(DesktopInputTest, TypedKeysReachOnlyTheFocusedControl)
{
    Press({Typed("a"), Key(SDLK_BACKSPACE), Key(SDLK_RETURN)});
    EXPECT_TRUE(probe->heard.empty());

    EventSystem::SetFocus(&probe->gameObject());
    // Six keys give five entries: a held Backspace deletes again, a held Return does not submit
    // again, and the keypad's Enter submits like Return.
    Press({Typed("ж"), Key(SDLK_BACKSPACE), Key(SDLK_BACKSPACE, 1), Key(SDLK_RETURN), Key(SDLK_RETURN, 1),
           Key(SDLK_KP_ENTER)});
    EXPECT_EQ(probe->heard,
              (std::vector<std::string>{"text ж", "backspace", "backspace", "submit", "submit"}));
}

TEST_F(DesktopInputTest, EscapeIsTheBackKey)
{
    int backs = 0;
    // Declared after the counter it captures, so the connection is dropped first when the test
    // ends.
    const ScopedConnection backPressed = EventSystem::BackPressed().Subscribe([&] { ++backs; });
    // Three keys, two backs: the repeated Escape is ignored, and the Back key counts like Escape.
    Press({Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, 1), Key(SDLK_AC_BACK)});
    EXPECT_EQ(backs, 2);
}

TEST_F(DesktopInputTest, TheWheelScrollsWhatIsUnderTheMouse)
{
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 270;
    move.motion.y = 240;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 3;
    SDL_Event flipped = wheel;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    // The wheel events are given no position, so the motion has to come first to put the mouse
    // over the probe. The flipped direction reverses the sign.
    Press({move, wheel, flipped});
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"scroll 3", "scroll -3"}));
}

TEST_F(DesktopInputTest, AClickedInputFieldTakesTheTypedText)
{
    RectTransform& rect = MakeRect("Field", {400, 100}, {0, -480}); // window point (270, 720)
    rect.gameObject().AddComponent<Image>();
    auto* field = rect.gameObject().AddComponent<InputField>();
    GameObject* labelObject = GameObject::Create("Text", rect.gameObject().transform());
    field->SetTextComponent(labelObject->AddComponent<Text>());
    // The click gives the field the focus before the first text arrives; then "Ann" grows to
    // "Anne", loses the e and ends as "Anna".
    Press({MouseButton(SDL_MOUSEBUTTONDOWN, 270, 720), MouseButton(SDL_MOUSEBUTTONUP, 270, 720), Typed("Ann"),
           Typed("e"), Key(SDLK_BACKSPACE), Typed("a")});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "Anna");
}

// In a focused field the caret keys move its caret and Delete takes what follows it; without a field
// Left and Right step through the choices.
TEST_F(DesktopInputTest, CaretKeysEditAFocusedFieldAndNavigateOtherwise)
{
    std::vector<int> steps;
    ScopedConnection navigating = EventSystem::NavigatePressed().Subscribe([&](int step) { steps.push_back(step); });
    // Home and Delete mean nothing without a focused field, so only Left and Right are recorded,
    // as -1 and 1.
    Press({Key(SDLK_LEFT), Key(SDLK_RIGHT), Key(SDLK_HOME), Key(SDLK_DELETE)});
    EXPECT_EQ(steps, (std::vector<int>{-1, 1}));

    RectTransform& rect = MakeRect("Field", {400, 100}, {0, -480});
    rect.gameObject().AddComponent<Image>();
    auto* field = rect.gameObject().AddComponent<InputField>();
    GameObject* labelObject = GameObject::Create("Text", rect.gameObject().transform());
    field->SetTextComponent(labelObject->AddComponent<Text>());
    // Home and Delete turn "Anna" into "nna"; Right and x give "nxna" with the caret at 2. End
    // moves it to 4, Left to 3, Backspace leaves "nxa" at 2, and the held Left ends at 1.
    Press({MouseButton(SDL_MOUSEBUTTONDOWN, 270, 720), MouseButton(SDL_MOUSEBUTTONUP, 270, 720), Typed("Anna"),
           Key(SDLK_HOME), Key(SDLK_DELETE), Key(SDLK_RIGHT), Typed("x"), Key(SDLK_END), Key(SDLK_LEFT),
           Key(SDLK_BACKSPACE), Key(SDLK_LEFT, 1)});
    EXPECT_EQ(field->GetText(), "nxa");
    EXPECT_EQ(field->CaretPosition(), 1u) << "a held key repeats";
    // The subscription was still active during the typing above, so the unchanged count shows that
    // the field kept those arrow keys to itself.
    navigating.Disconnect();
    EXPECT_EQ(steps.size(), 2u) << "no navigation while typing";
}
