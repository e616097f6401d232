/*
 * Checks the extension helpers for deferred calls, transforms, rectangles, alpha, digits and
 * vector rotation. The DeferredCalls tests queue callbacks on a host component, step the frame
 * driver and compare a list of entries stamped with the frame number, so one comparison covers
 * both order and timing. The object tests build small scenes on the UI fixture and read the
 * changed values back. The digit and rotation tests need no engine and run without a fixture.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Extensions/CharExtensions.h"
#include "core/Extensions/ImageExtensions.h"
#include "core/Extensions/MonoBeheviourExtensions.h"
#include "core/Extensions/RectTransformExtensions.h"
#include "core/Extensions/SpriteRendererExtensions.h"
#include "core/Extensions/TextExtensions.h"
#include "core/Extensions/TransformExtensions.h"
#include "core/Extensions/Vector2Extensions.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/UiTest.h"

using namespace Engine;
using namespace CORE::Extensions;

namespace {

class Host : public Component {};

class DeferredCalls : public TestSupport::EngineTest {
protected:
    Host& host = *GameObject::Create("Host")->AddComponent<Host>();
    std::vector<std::string> calls;

    // Joins the label and the current frame: "next" run on frame 1 becomes "next@1".
    void Record(const std::string& what) { calls.push_back(what + "@" + std::to_string(Time::FrameCount())); }
};

using Calls = std::vector<std::string>;

class Extensions : public TestSupport::UiTest {};

// Compares with a tolerance, since positions that pass through a parent, a scale or a rotation
// pick up float rounding.
void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

TEST_F(DeferredCalls, EveryFormRunsOnALaterFrameNeverAtOnce)
{
    MonoBeheviourExtensions::Invoke(host, [&] { Record("next"); });
    MonoBeheviourExtensions::Invoke(host, [&] { Record("zero"); }, 0.0f);
    MonoBeheviourExtensions::InvokeRealtime(host, [&] { Record("real-next"); });
    MonoBeheviourExtensions::InvokeRealtime(host, [&] { Record("real-zero"); }, 0.0f);
    MonoBeheviourExtensions::Invoke<int>(host, [&](int n) { Record("arg" + std::to_string(n)); }, 7);
    MonoBeheviourExtensions::Invoke<std::string>(host, [&](std::string s) { Record(s); }, std::string("timed-arg"),
                                                 0.5f);
    // Nothing may have run yet, not even the calls with a delay of zero: they wait for the next
    // frame like the calls without a delay.
    EXPECT_TRUE(calls.empty());
    driver.Step();
    EXPECT_EQ(calls, (Calls{"next@1", "zero@1", "real-next@1", "real-zero@1", "arg7@1"}));
    // With the step above this makes 30 frames. The 0.5 s call is due exactly then, which puts a
    // frame at 1/60 s.
    driver.Steps(29);
    EXPECT_EQ(calls.back(), "timed-arg@30");
}

TEST_F(DeferredCalls, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot)
{
    // At half speed a frame adds only 1/120 s of game time, so 0.5 s of game time takes 60 frames.
    // Real time ignores the scale: 0.5 s takes 30 frames and 0.25 s takes 15, which is why the
    // call queued last runs first.
    Time::SetTimeScale(0.5f);
    MonoBeheviourExtensions::Invoke(host, [&] { Record("scaled"); }, 0.5f);
    MonoBeheviourExtensions::InvokeRealtime(host, [&] { Record("real"); }, 0.5f);
    MonoBeheviourExtensions::InvokeRealtime<int>(host, [&](int n) { Record("real" + std::to_string(n)); }, 2, 0.25f);
    driver.Steps(60);
    // The scale is static state, not the fixture's own, so it goes back to 1 before the
    // comparison.
    Time::SetTimeScale(1);
    EXPECT_EQ(calls, (Calls{"real2@15", "real@30", "scaled@60"}));
}

TEST_F(DeferredCalls, AreDroppedWhenTheComponentIsDestroyedOrDeactivatedFirst)
{
    Host& other = *GameObject::Create("Other")->AddComponent<Host>();
    MonoBeheviourExtensions::Invoke(host, [&] { Record("destroyed"); }, 0.1f);
    MonoBeheviourExtensions::InvokeRealtime(other, [&] { Record("deactivated"); }, 0.1f);
    // Only the component goes here, while its game object stays; the other host keeps its
    // component but has its object switched off. Both calls are due after 0.1 s, about 6 frames,
    // so they are still pending at this point.
    Destroy(&host);
    other.gameObject().SetActive(false);
    driver.Steps(20);
    // Switching the object on again must not revive the dropped call, so another 20 frames pass
    // before the check.
    other.gameObject().SetActive(true);
    driver.Steps(20);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Extensions, SetOneWorldCoordinateKeepingTheOthers)
{
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetPosition({10, 20, 30});
    GameObject* child = GameObject::Create("Child", parent->transform());
    child->transform().SetLocalPosition({1, 2, 3});
    // The child starts at world (11, 22, 33), the parent's position plus its own local one.
    // Setting x to 0 must leave 22 and 33 alone.
    TransformExtensions::SetX(child->transform(), 0);
    ExpectNear(child->transform().Position(), {0, 22, 33});
    TransformExtensions::SetY(child->transform(), -5);
    TransformExtensions::SetZ(child->transform(), 7);
    ExpectNear(child->transform().Position(), {0, -5, 7});
    // The setters work in world space, so the local values are the differences from the parent: 0
    // - 10, -5 - 20 and 7 - 30.
    ExpectNear(child->transform().LocalPosition(), {-10, -25, -23});
}

TEST_F(Extensions, ClearChildsDestroysEveryChildAtTheEndOfTheFrame)
{
    GameObject* parent = GameObject::Create("Parent");
    // Handles turn false once their object is destroyed, which can still be asked after the step;
    // raw pointers would dangle by then.
    std::vector<Handle<GameObject>> children;
    for (const char* name : {"A", "B", "C"})
        children.emplace_back(GameObject::Create(name, parent->transform()));
    GameObject::Create("Grandchild", children[0]->transform());

    Transform& same = TransformExtensions::ClearChilds(parent->transform());
    EXPECT_EQ(&same, &parent->transform());
    // The children are still attached, as destruction waits for the end of the frame. Code that
    // runs after ClearChilds in the same frame must expect to see them.
    EXPECT_EQ(parent->transform().ChildCount(), 3u);
    driver.Step();
    EXPECT_EQ(parent->transform().ChildCount(), 0u);
    for (const auto& child : children)
        EXPECT_FALSE(child);
    // The grandchild was never listed for destruction itself; it goes together with its parent A.
    EXPECT_EQ(GameObject::Find("Grandchild"), nullptr);
    EXPECT_NE(GameObject::Find("Parent"), nullptr);
}

TEST_F(Extensions, BoundsTravelBetweenLocalAndWorldSpace)
{
    GameObject* object = GameObject::Create("Box");
    object->transform().SetPosition({10, 0, 0});
    object->transform().SetLocalScale({2, 3, 1});
    object->transform().SetLocalEulerAngles({0, 0, 90});
    const Bounds local({1, 0, 0}, {2, 4, 6}); // extents (1, 2, 3)

    // The centre is scaled, turned and then moved: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0),
    // then (10, 2, 0).
    const Bounds world = TransformExtensions::TransformBounds(object->transform(), local);
    // Scaled to extents (2, 6, 3), then turned a quarter: x and y swap.
    ExpectNear(world.center, {10, 2, 0});
    ExpectNear(world.extents, {6, 2, 3});

    // A quarter turn only swaps axes, so the way back loses nothing: extents (6, 2, 3) turn into
    // (2, 6, 3), and dividing by the scale gives (1, 2, 3).
    const Bounds back = TransformExtensions::InverseTransformBounds(object->transform(), world);
    ExpectNear(back.center, local.center);
    ExpectNear(back.extents, local.extents);
}

TEST_F(Extensions, RectangleInsetsAndFittingTheParent)
{
    RectTransform& parent = MakeRect("Parent", {400, 300});
    RectTransform& rect = MakeRect("Stretched", {0, 0}, {}, &parent.gameObject());
    // Anchors on the parent's opposite corners make the offsets count from the parent's edges, so
    // they can be read as insets.
    rect.SetAnchors({0, 0}, {1, 1});
    RectTransformExtensions::SetLeft(rect, 10);
    RectTransformExtensions::SetRight(rect, 20);
    RectTransformExtensions::SetTop(rect, 30);
    RectTransformExtensions::SetBottom(rect, 40);
    EXPECT_EQ(rect.OffsetMin(), Vector2(10, 40));
    // Insets are given as positive distances inwards. Right and top are measured from the upper
    // right corner, so they are stored negated.
    EXPECT_EQ(rect.OffsetMax(), Vector2(-20, -30));
    // 400 - 10 - 20 = 370 wide and 300 - 30 - 40 = 230 high.
    EXPECT_EQ(rect.Size(), Vector2(370, 230));

    RectTransformExtensions::FitParentSize(rect);
    EXPECT_EQ(rect.OffsetMin(), Vector2(0, 0));
    EXPECT_EQ(rect.OffsetMax(), Vector2(0, 0));
    EXPECT_EQ(rect.Size(), parent.Size());
}

TEST_F(Extensions, AlphaSettersKeepTheColour)
{
    RectTransform& rect = MakeRect("Label", {100, 100});
    Image* image = MakeRect("Image", {10, 10}).gameObject().AddComponent<Image>();
    Text* text = rect.gameObject().AddComponent<Text>();
    SpriteRenderer* renderer = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    const Color colour(0.2f, 0.4f, 0.6f, 1);
    image->SetColor(colour);
    text->SetColor(colour);
    renderer->SetColor(colour);

    ImageExtensions::SetAlpha(*image, 0.25f);
    SpriteRendererExtensions::SetAlpha(*renderer, 0);
    TextExtensions::SetAlpha(*text, 0.6f);
    EXPECT_EQ(image->GetColor(), Color(0.2f, 0.4f, 0.6f, 0.25f));
    EXPECT_EQ(renderer->GetColor(), Color(0.2f, 0.4f, 0.6f, 0));
    // Labels keep 8-bit colours, as their vertices do.
    EXPECT_NEAR(text->GetColor().a, 0.6f, 1.0f / 255);
    // Blue stands for the untouched channels; it too may be off by one 8-bit step.
    EXPECT_NEAR(text->GetColor().b, 0.6f, 1.0f / 255);
}

TEST(CharExtensions, DigitsParseAndOtherCharactersDoNot)
{
    struct Case {
        char value;
        bool digit;
        int result;
    };
    // The result is the character minus '0', for non-digits too: 'a' gives 97 - 48 = 49 and a
    // space 32 - 48 = -16. '/' and ':' are the direct neighbours of the digit range and test both
    // its ends.
    for (const Case& c : {Case{'0', true, 0}, Case{'7', true, 7}, Case{'9', true, 9}, Case{'a', false, 49},
                          Case{' ', false, -16}, Case{'/', false, -1}, Case{':', false, 10}}) {
        // No case expects this start value, so a match shows that the result is written even when
        // parsing is refused.
        int result = 12345;
        EXPECT_EQ(CharExtensions::TryParseInt32(c.value, result), c.digit) << c.value;
        EXPECT_EQ(result, c.result) << c.value;
        if (c.digit) {
            EXPECT_EQ(CharExtensions::ParseInt32(c.value), c.result);
        }
    }
    try {
        CharExtensions::ParseInt32('x');
        FAIL() << "a letter parsed as a digit";
    } catch (const std::out_of_range& error) {
        // A search backwards from position 0 can match only at the start, so the message has to
        // begin with "value".
        EXPECT_EQ(std::string(error.what()).rfind("value", 0), 0u) << error.what();
    }
}

TEST(Vector2Extensions, RotatesCounterClockwiseInDegrees)
{
    const Vector2 quarter = Vector2Extensions::Rotate({1, 0}, 90);
    EXPECT_NEAR(quarter.x, 0, 1e-6f);
    EXPECT_NEAR(quarter.y, 1, 1e-6f);
    // A negative angle turns clockwise; half a turn flips both signs either way.
    const Vector2 back = Vector2Extensions::Rotate({3, 4}, -180);
    EXPECT_NEAR(back.x, -3, 1e-5f);
    EXPECT_NEAR(back.y, -4, 1e-5f);
}
