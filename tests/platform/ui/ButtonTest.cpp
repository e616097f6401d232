/*
 * Sends pointer events to a button through EventSystem and checks when its listeners run, what
 * blocks them, how group alpha reaches its image and which objects hear the pointer enter and
 * leave. The ButtonInput fixture builds a panel with one button on it, and the button's listeners
 * append to clicks, which the tests then read. The panel is the button's parent so that a
 * CanvasGroup can act on the button from above. GoogleTest makes a new fixture for each test, so
 * clicks starts empty every time.
 */
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "support/UiTest.h"

using namespace Engine;

namespace {

// The using-declarations make these names public so that the case lambdas can use them through a
// ButtonInput reference. Protected access would be refused there, because a test body belongs to a
// class derived from this one.
class ButtonInput : public TestSupport::UiTest {
public:
    using UiTest::MakeRect;
    using UiTest::canvasObject;
    ButtonInput()
    {
        panel = &MakeRect("Panel", {600, 600});
        RectTransform& rect = MakeRect("Button", {200, 100}, {0, 0}, &panel->gameObject());
        // The image is the graphic that the pointer hits.
        rect.gameObject().AddComponent<Image>();
        button = rect.gameObject().AddComponent<Button>();
        // The two listeners add different words, so a test sees their order as well as their
        // number.
        button->OnClick().AddListener([this] { clicks.push_back("first"); });
        button->OnClick().AddListener([this] { clicks.push_back("second"); });
        // The point is taken once, so a test that moves the button has to work it out again.
        centre = CentreOf(rect);
    }

    RectTransform* panel = nullptr;
    Button* button = nullptr;
    Vector2 centre;
    std::vector<std::string> clicks;
};

using Clicks = std::vector<std::string>;

} // namespace

TEST_F(ButtonInput, AClickRunsTheListenersInOrder)
{
    EventSystem::Click(centre);
    EXPECT_EQ(clicks, (Clicks{"first", "second"}));
    EventSystem::Click(centre + Vector2{500, 0}); // beside it
    // The list was not cleared, so a size still at 2 means the second click added nothing.
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ButtonInput, AReleaseAwayFromTheButtonIsNoClick)
{
    EventSystem::PointerDown(centre);
    EXPECT_TRUE(button->IsPressed());
    // Where the pointer is released decides the click; the release ends the press either way.
    EventSystem::PointerUp(centre + Vector2{0, 400});
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonInput, ClicksAreIgnoredWhenNotInteractableOrBlocked)
{
    // The order of the cases matters: the third looks up the CanvasGroup that the second one added
    // to the panel.
    struct Case {
        const char* what;
        std::function<void(ButtonInput&)> block;
        std::function<void(ButtonInput&)> unblock;
        // It is false where only the pointer is kept from the button; Press does not go through
        // the pointer, so it is not tried there.
        bool notInteractable = true; // then a press from code is ignored too
    } cases[] = {
        {"own flag", [](ButtonInput& t) { t.button->SetInteractable(false); },
         [](ButtonInput& t) { t.button->SetInteractable(true); }},
        {"group not interactable",
         [](ButtonInput& t) { t.panel->gameObject().AddComponent<CanvasGroup>()->SetInteractable(false); },
         [](ButtonInput& t) { t.panel->gameObject().GetComponent<CanvasGroup>()->SetInteractable(true); }},
        {"group lets raycasts through",
         [](ButtonInput& t) { t.panel->gameObject().GetComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
         [](ButtonInput& t) { t.panel->gameObject().GetComponent<CanvasGroup>()->SetBlocksRaycasts(true); }, false},
        {"disabled component", [](ButtonInput& t) { t.button->SetEnabled(false); },
         [](ButtonInput& t) { t.button->SetEnabled(true); }},
        {"covered by a later sibling",
         [](ButtonInput& t) { t.MakeRect("Cover", {1000, 1000}).gameObject().AddComponent<Image>(); },
         [](ButtonInput& t) { t.canvasObject->transform().Find("Cover")->gameObject().SetActive(false); }, false},
    };
    // Each case must give no clicks while blocked and both listeners' entries once unblocked,
    // which also shows that the next case starts from a working button.
    for (auto& c : cases) {
        c.block(*this);
        EventSystem::Click(centre);
        if (c.notInteractable)
            button->Press();
        EXPECT_TRUE(clicks.empty()) << c.what;
        c.unblock(*this);
        EventSystem::Click(centre);
        EXPECT_EQ(clicks.size(), 2u) << c.what;
        clicks.clear();
    }
}

TEST_F(ButtonInput, RemovedListenersStayRemoved)
{
    button->OnClick().RemoveAllListeners();
    EventSystem::Click(centre);
    EXPECT_TRUE(clicks.empty());
    button->OnClick().AddListener([this] { clicks.push_back("new"); });
    EventSystem::Click(centre);
    EventSystem::Click(centre);
    // Two clicks give one entry each; a surviving old listener would add its own word.
    EXPECT_EQ(clicks, (Clicks{"new", "new"}));
}

TEST_F(ButtonInput, FadedAlphaMultipliesDownTheTree)
{
    auto* outer = panel->gameObject().AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    auto* inner = button->gameObject().AddComponent<CanvasGroup>();
    inner->SetAlpha(0.5f);
    // The two groups multiply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(button->gameObject().GetComponent<Image>()->DrawColor().a, 0.25f);
    // Now the panel's 0.5 no longer counts and only the inner 0.5 is left.
    inner->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(button->gameObject().GetComponent<Image>()->DrawColor().a, 0.5f);
}

namespace {

// Records the pointer's comings and goings over its object.
class HoverProbe : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    // Must be set before the first pointer event, as the handlers use it unchecked. Probes that
    // share one list show the order of events across objects.
    std::vector<std::string>* events = nullptr;
    void OnPointerEnter(const PointerEventData&) override { events->push_back("enter " + gameObject().Name()); }
    void OnPointerExit(const PointerEventData&) override { events->push_back("exit " + gameObject().Name()); }
};

} // namespace

// The pointer entering and leaving: a mouse moving over objects without a press, a finger's press
// entering what it holds, its lift (the pointer gone) leaving it; a child's graphic counts for the
// parent that listens, and a button keeps its clicks.
TEST_F(ButtonInput, ThePointerEntersAndLeavesWhatItIsOver)
{
    std::vector<std::string> events;
    button->gameObject().AddComponent<HoverProbe>()->events = &events;
    RectTransform& other = MakeRect("Other", {100, 100}, {0, 200}, &panel->gameObject());
    // The parent has no graphic of its own, so its centre is hit through this child.
    MakeRect("Child", {50, 50}, {0, 0}, &other.gameObject()).gameObject().AddComponent<Image>();
    other.gameObject().AddComponent<HoverProbe>()->events = &events;
    const Vector2 otherCentre = CentreOf(other);

    EventSystem::PointerMove(centre);
    EventSystem::PointerMove(centre + Vector2{10, 0}); // still over it
    EventSystem::PointerMove(otherCentre);
    EventSystem::PointerMove(centre + Vector2{0, 400}); // over nothing that listens
    // Four moves give four events: the second stays on the button and adds none, while the third
    // both leaves it and enters the other object.
    EXPECT_EQ(events, (Clicks{"enter Button", "exit Button", "enter Other", "exit Other"}));

    events.clear();
    // The last move left the pointer over neither probe, so it is the press that enters the
    // button.
    EventSystem::PointerDown(centre);
    EventSystem::PointerUp(centre);
    EventSystem::PointerGone();
    EXPECT_EQ(events, (Clicks{"enter Button", "exit Button"}));
    EXPECT_EQ(clicks, (Clicks{"first", "second"}));
}
