/*
 * Builds small state machines from clips, triggers and integers and checks the pose, the state and
 * the events that an Animator produces. Time moves in two ways: the driver steps whole frames of
 * 1/60 s, or a test calls Update with a length of its own, which leaves the frame count at 0. The
 * Recorder on the animated object notes each event with the frame and the x position at that
 * moment, so one trace shows both the order of events and whether the pose was written before
 * them.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimatedProperty.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/time/Time.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

using Trace = std::vector<std::string>;

// Records the events it receives with the frame and the object's x position at that moment.
class Recorder : public Component, public AnimationEventReceiver {
public:
    Trace trace;
    // Optional: when it is empty, the event is only recorded. A test sets it to act from inside
    // the animator's update.
    std::function<void()> onDestroyPanel;

    Recorder()
    {
        // The name is captured as a pointer, which stays valid because it points to a string
        // literal.
        for (const char* name : {"Halfway", "End", "Tick", "Start"})
            HandleAnimationEvent(name, [this, name] { Mark(name); });
        HandleAnimationEvent("DestroyPanel", [this] {
            Mark("DestroyPanel");
            if (onDestroyPanel)
                onDestroyPanel();
        });
    }
    void Mark(const std::string& name)
    {
        // The position is cut to a whole number, so 30.7 would read as 30. An event in frame 30 at
        // x 30 becomes Halfway@30 x=30.
        trace.push_back(name + "@" + std::to_string(Time::FrameCount()) + " x=" +
                        std::to_string(static_cast<int>(transform().LocalPosition().x)));
    }
};

// A clip that moves the object's x from `from` to `to` over its length.
AnimationClip Move(float length, float from, float to, bool loop = false)
{
    AnimationClip clip(length, loop);
    // The empty path means the animator's own object; a child is addressed by its name, such as
    // Panel.
    clip.AddLocalPositionTrack("", {{0, {from, 0, 0}}, {length, {to, 0, 0}}});
    return clip;
}

class Animators : public TestSupport::EngineTest {
protected:
    Animators()
    {
        card = GameObject::Create("Card");
        panel = GameObject::Create("Panel", card->transform());
        recorder = card->AddComponent<Recorder>();
        animator = card->AddComponent<Animator>();
    }

    // Setting a controller, even the same one again, puts the animator into its first state, which
    // lets a loop over cases start afresh.
    void Use(std::shared_ptr<AnimatorController> controller) { animator->SetController(std::move(controller)); }
    float X() const { return card->transform().LocalPosition().x; }

    GameObject* card = nullptr;
    GameObject* panel = nullptr;
    Recorder* recorder = nullptr;
    Animator* animator = nullptr;
};

} // namespace

// The events are added out of order and fire by time. The one at 0 belongs to the first update and
// runs after that frame's pose is written, so it already sees x 1. 120 frames are twice the clip's
// length, yet nothing fires twice.
TEST_F(Animators, EventsFireAtTheirTimeOnceAfterThePoseIsWritten)
{
    auto controller = std::make_shared<AnimatorController>();
    AnimationClip clip = Move(1, 0, 60);
    clip.AddEvent(1, "End").AddEvent(0.5f, "Halfway").AddEvent(0, "Start");
    controller->AddState("Run", clip);
    Use(controller);

    driver.Steps(120);
    EXPECT_EQ(recorder->trace, (Trace{"Start@1 x=1", "Halfway@30 x=30", "End@60 x=60"}));
    EXPECT_EQ(X(), 60.0f); // the clip holds its last pose
    // The normalized time does not stop at the clip's end: 2 s in a clip of 1 s give 2.
    EXPECT_FLOAT_EQ(animator->CurrentStateNormalizedTime(), 2.0f);
}

TEST_F(Animators, ALargeStepCallsEveryEventItPasses)
{
    auto controller = std::make_shared<AnimatorController>();
    AnimationClip once = Move(1, 0, 100);
    once.AddEvent(0.25f, "Tick").AddEvent(0.75f, "Halfway").AddEvent(1, "End");
    AnimationClip looping = Move(0.5f, 0, 50, true);
    looping.AddEvent(0.25f, "Tick");
    controller->AddState("Once", once).AddState("Loop", looping);
    Use(controller);

    // One step of 5 s passes three events. The final pose is written once before them, so they
    // read x 100 and not the position at their own time.
    animator->Update(5);
    EXPECT_EQ(recorder->trace, (Trace{"Tick@0 x=100", "Halfway@0 x=100", "End@0 x=100"}));
    animator->Update(5);
    EXPECT_EQ(recorder->trace.size(), 3u);

    recorder->trace.clear();
    animator->Play("Loop");
    // The clip lasts 0.5 s, so 1.1 s end 0.1 s into the third loop, where x is 10.
    animator->Update(1.1f); // two loops and a bit: the tick at 0.25 and at 0.75
    EXPECT_EQ(recorder->trace, (Trace{"Tick@0 x=10", "Tick@0 x=10"}));
    // Brings the total to 1.25 s, which is the tick's place in the third loop.
    animator->Update(0.15f);
    EXPECT_EQ(recorder->trace.size(), 3u);
}

TEST_F(Animators, TriggerTransitionConsumesTheTrigger)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->AddTrigger("Ready").AddTrigger("Unused");
    controller->AddState("Idle", Move(1, 0, 0)).AddState("Shown", Move(1, 10, 20));
    controller->AddTransition("Idle", "Shown").When(AnimatorCondition::Trigger("Ready"));
    // The way back waits for the same trigger, so a trigger that stayed set would send the
    // animator back to Idle on a later step.
    controller->AddTransition("Shown", "Idle").When(AnimatorCondition::Trigger("Ready"));
    Use(controller);

    driver.Step();
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetTrigger("Ready");
    driver.Step();
    EXPECT_TRUE(animator->IsInState("Shown"));
    // Shown moves x from 10 to 20 in 1 s, so one frame adds 10/60. The transition does not cost a
    // frame.
    EXPECT_NEAR(X(), 10 + 10.0f / 60, 1e-4f); // the new state got the frame's time
    driver.Steps(5);
    EXPECT_TRUE(animator->IsInState("Shown")); // the trigger was used up by the first transition

    animator->SetTrigger("Ready");
    animator->ResetTrigger("Ready");
    driver.Step();
    EXPECT_TRUE(animator->IsInState("Shown"));
}

// Four transitions share one trigger and differ in their integer condition. The conditions do not
// overlap: 0 and 1 match exactly, 2 and 7 are greater than 1, and -3 is less than 0.
TEST_F(Animators, IntegerConditionsChooseTheLeaveAnimation)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->AddInteger("Direction").AddTrigger("Destroy");
    controller->AddState("Idle", Move(1, 0, 0))
        .AddState("LeaveRight", Move(0.5f, 0, 900))
        .AddState("LeaveLeft", Move(0.5f, 0, -900))
        .AddState("LeaveDown", Move(0.5f, 0, 0))
        .AddState("Never", Move(0.5f, 0, 0));
    using C = AnimatorCondition;
    controller->AddAnyStateTransition("LeaveRight").When(C::Trigger("Destroy")).When(C::Equals("Direction", 0));
    controller->AddAnyStateTransition("LeaveLeft").When(C::Trigger("Destroy")).When(C::Equals("Direction", 1));
    controller->AddAnyStateTransition("LeaveDown").When(C::Trigger("Destroy")).When(C::Greater("Direction", 1));
    controller->AddAnyStateTransition("Never").When(C::Trigger("Destroy")).When(C::Less("Direction", 0));

    struct Case {
        int direction;
        const char* state;
    } cases[] = {{0, "LeaveRight"}, {1, "LeaveLeft"}, {2, "LeaveDown"}, {7, "LeaveDown"}, {-3, "Never"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        Use(controller);
        animator->SetInteger("Direction", c.direction);
        EXPECT_EQ(animator->GetInteger("Direction"), c.direction);
        // A matching Direction alone moves nothing, because every condition of a transition has to
        // hold.
        animator->Update(0);
        EXPECT_TRUE(animator->IsInState("Idle")); // no trigger yet
        animator->SetTrigger("Destroy");
        animator->Update(0);
        EXPECT_EQ(animator->CurrentStateName(), c.state);
        animator->Update(0.1f);
        EXPECT_EQ(animator->CurrentStateName(), c.state); // an any-state transition does not restart its target
    }
}

TEST_F(Animators, ClipEndTransitionCarriesTheRestOfTheStep)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->AddTrigger("Close");
    AnimationClip show = Move(0.5f, 0, 50);
    show.AddEvent(0.5f, "End");
    controller->AddState("Show", show).AddState("Idle", Move(1, 100, 200)).AddState("Closed", Move(1, 0, 0));
    controller->AddTransition("Show", "Idle").AtClipEnd();
    // Waits for both the clip's end and the trigger.
    controller->AddTransition("Idle", "Closed").AtClipEnd().When(AnimatorCondition::Trigger("Close"));
    Use(controller);

    // The clip ends at 0.5 s and its event fires there, at x 50. The remaining 0.1 s goes to Idle,
    // whose x is then 100 + 0.1 * 100 = 110.
    animator->Update(0.6f);
    EXPECT_EQ(recorder->trace, (Trace{"End@0 x=50"}));
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_NEAR(animator->CurrentStateNormalizedTime(), 0.1f, 1e-5f);
    EXPECT_NEAR(X(), 110.0f, 1e-3f);

    animator->Update(2);
    EXPECT_TRUE(animator->IsInState("Idle")); // the clip has ended, the trigger is missing
    EXPECT_EQ(X(), 200.0f);
    animator->SetTrigger("Close");
    // The clip ended earlier, so a zero step is enough once the trigger is set; the end need not
    // be reached again.
    animator->Update(0);
    EXPECT_TRUE(animator->IsInState("Closed"));
}

TEST_F(Animators, RebindAndZeroUpdateWriteThePoseAtOnce)
{
    auto controller = std::make_shared<AnimatorController>();
    // The default of 5 differs from the value set below, so the test can tell a reset to the
    // default from a reset to 0.
    controller->AddTrigger("Destroy").AddInteger("Direction", 5);
    AnimationClip idle(1);
    idle.AddLocalScaleTrack("", {{0, {1, 1, 1}}}).AddLocalPositionTrack("Panel", {{0, {3, 0, 0}}, {1, {4, 0, 0}}});
    AnimationClip leave(1);
    leave.AddLocalEulerAnglesTrack("", {{0, {0, 0, 10}}, {1, {0, 0, 90}}})
        .AddLocalScaleTrack("", {{0, {0.5f, 0.5f, 1}}});
    controller->AddState("Idle", idle).AddState("Leave", leave);
    controller->AddAnyStateTransition("Leave").When(AnimatorCondition::Trigger("Destroy"));
    Use(controller);

    animator->SetInteger("Direction", 1);
    animator->SetTrigger("Destroy");
    // A zero step takes the transition and writes the first pose of Leave, so the object does not
    // keep the old pose for a frame.
    animator->Update(0);
    EXPECT_TRUE(animator->IsInState("Leave"));
    EXPECT_NEAR(card->transform().LocalEulerAngles().z, 10.0f, 1e-3f);
    EXPECT_EQ(card->transform().LocalScale(), (Vector3{0.5f, 0.5f, 1}));
    animator->Update(0.5f);
    // Halfway between 10 and 90 degrees: 10 + 80 * 0.5 = 50.
    EXPECT_NEAR(card->transform().LocalEulerAngles().z, 50.0f, 1e-3f);

    // The trigger is left pending on purpose, to show that the rebind drops it.
    animator->SetTrigger("Destroy");
    animator->Rebind();
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(animator->CurrentStateNormalizedTime(), 0.0f);
    EXPECT_EQ(animator->GetInteger("Direction"), 5);
    // These poses are there before the next Update, so Rebind itself writes them.
    EXPECT_EQ(card->transform().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(panel->transform().LocalPosition(), (Vector3{3, 0, 0}));
    animator->Update(0);
    EXPECT_TRUE(animator->IsInState("Idle")); // the trigger was cleared by the rebind
}

TEST_F(Animators, LeaveAnimationCallsDestroyPanelOnceAndDeactivationEndsTheUpdate)
{
    // The card's flow: shown, told to leave to a side, the leave clip's end returns it to its pool.
    auto controller = std::make_shared<AnimatorController>();
    controller->AddInteger("Direction").AddTrigger("Destroy").AddTrigger("Ready");
    AnimationClip leave(0.5f);
    leave.AddLocalPositionTrack("", {{0, {0, 0, 0}}, {0.5f, {-900, 0, 0}}})
        .AddLocalEulerAnglesTrack("", {{0, {0, 0, 0}}, {0.5f, {0, 0, 30}}})
        .AddEvent(0.5f, "DestroyPanel")
        .AddEvent(0.5f, "End"); // after the one that deactivates: never called
    controller->AddState("Idle", Move(1, 0, 0)).AddState("LeaveLeft", leave);
    controller->AddTransition("Idle", "LeaveLeft")
        .When(AnimatorCondition::Trigger("Destroy"))
        .When(AnimatorCondition::Equals("Direction", 1));
    // This transition is due at the moment when DestroyPanel fires. It is not taken, since
    // deactivation ends the update first, and the state stays LeaveLeft.
    controller->AddTransition("LeaveLeft", "Idle").AtClipEnd();
    Use(controller);
    // The handler runs after the clip's last pose is written, so its rotation of 0 replaces the 30
    // degrees of the clip.
    recorder->onDestroyPanel = [this] {
        card->transform().SetLocalEulerAngles({0, 0, 0});
        card->SetActive(false);
    };

    driver.Step();
    animator->SetInteger("Direction", 1);
    animator->SetTrigger("Destroy");
    driver.Steps(40);
    // The first frame is spent in Idle and the clip takes 30 more, 0.5 s at 60 a second, hence
    // frame 31. Frames after that add nothing, as the object is inactive.
    EXPECT_EQ(recorder->trace, (Trace{"DestroyPanel@31 x=-900"}));
    EXPECT_FALSE(card->ActiveSelf());
    EXPECT_TRUE(animator->IsInState("LeaveLeft"));
    EXPECT_EQ(card->transform().LocalEulerAngles().z, 0.0f); // the handler had the last word

    // Handed out again: a fresh animator in its default state.
    card->SetActive(true);
    // Switching the object on again restores the first state and the integer's default, so a
    // pooled card carries nothing over from its last use.
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(animator->GetInteger("Direction"), 0);
    driver.Steps(5);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(X(), 0.0f);
}

TEST_F(Animators, CallbackEventsAndJumpsFromInsideAnEvent)
{
    auto controller = std::make_shared<AnimatorController>();
    AnimationClip first = Move(1, 0, 10);
    // An event can also be a function that gets the animator itself. Its jump at 0.2 s drops the
    // event at 0.3 s, although the step of 0.5 s covers both.
    first.AddEvent(0.2f, [](Animator& animator) { animator.Play("Second"); }).AddEvent(0.3f, "Tick");
    AnimationClip second = Move(1, 500, 600);
    second.AddEvent(0, "Start");
    controller->AddState("First", first).AddState("Second", second);
    Use(controller);

    animator->Update(0.5f); // the jump ends this update: no Tick, and Second starts next time
    EXPECT_TRUE(animator->IsInState("Second"));
    EXPECT_TRUE(recorder->trace.empty());
    // The zero step writes the first pose of Second and then calls its event at time 0, which
    // therefore reads x 500.
    animator->Update(0);
    EXPECT_EQ(recorder->trace, (Trace{"Start@0 x=500"}));
}

TEST_F(Animators, CustomPropertiesOnChildPaths)
{
    struct Fade : Component {
        float alpha = 1;
        Color tint = Color::White();
    };
    // A setter returns whether it found something to animate. Returning false is what leads to the
    // warning about Panel, which has no Fade.
    AnimatedProperty::Register<float>("Fade.alpha", [](GameObject& object, float alpha) {
        auto* fade = object.GetComponent<Fade>();
        if (fade)
            fade->alpha = alpha;
        return fade != nullptr;
    });
    AnimatedProperty::Register<Color>("Fade.tint", [](GameObject& object, Color tint) {
        auto* fade = object.GetComponent<Fade>();
        if (fade)
            fade->tint = tint;
        return fade != nullptr;
    });
    GameObject* title = GameObject::Create("Title", panel->transform());
    auto* fade = title->AddComponent<Fade>();

    auto controller = std::make_shared<AnimatorController>();
    AnimationClip clip(1);
    // Halfway through, OutQuad gives 1 - 0.5 * 0.5 = 0.75, so the easing named at a key shapes the
    // way towards that key. The colour has none and moves evenly, its alpha included, from 1 to
    // 0.5.
    clip.AddFloatTrack("Panel/Title", "Fade.alpha", {{0, 0.0f}, {1, 1.0f, Ease::OutQuad}})
        .AddColorTrack("Panel/Title", "Fade.tint", {{0, Color::Black()}, {1, Color(1, 0, 0, 0)}})
        .AddFloatTrack("Panel", "Fade.alpha", {{0, 0.5f}})           // no Fade there
        .AddFloatTrack("Panel/Missing", "Fade.alpha", {{0, 0.5f}})   // no such object
        .AddFloatTrack("", "Unregistered", {{0, 0.5f}});
    controller->AddState("Fade", clip);
    Use(controller);

    animator->Update(0.5f);
    EXPECT_FLOAT_EQ(fade->alpha, 0.75f);
    EXPECT_EQ(fade->tint, Color(0.5f, 0, 0, 0.5f));
    // The second update meets the same broken tracks, but the log still holds one warning for
    // each.
    animator->Update(0.25f);
    const Trace expected{
        "Animator on 'Card': Animated property 'Fade.alpha' found nothing to animate on 'Panel'",
        "Animator on 'Card': Animated object 'Panel/Missing' not found under 'Card'",
        "Animator on 'Card': Animated property 'Unregistered' of this value type is not registered"};
    EXPECT_EQ(log.Texts(LogLevel::Warning), expected);
}

// Two animators share a controller while the time scale is 0. The normal one stays at x 0; the
// unscaled one gets 30 frames of 1/60 s, half of its way to 60.
TEST_F(Animators, UnscaledModeIgnoresTheTimeScale)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Run", Move(1, 0, 60));
    Use(controller);
    Animator* unscaled = GameObject::Create("Unscaled")->AddComponent<Animator>();
    unscaled->SetController(controller);
    unscaled->SetUpdateMode(Animator::UpdateMode::UnscaledTime);

    Time::SetTimeScale(0);
    driver.Steps(30);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_NEAR(unscaled->transform().LocalPosition().x, 30.0f, 1e-3f);
}

TEST_F(Animators, BadNamesAreLoggedAndIgnored)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->AddTrigger("Open").AddInteger("Count");
    controller->AddState("Idle", Move(1, 0, 0));
    // The unknown target is logged before the animator's own messages, and the controller stays
    // usable.
    controller->AddTransition("Idle", "Nowhere");
    AnimationClip orphan(1);
    orphan.AddEvent(0.5f, "Nobody");
    controller->AddState("Orphan", orphan);
    Use(controller);

    animator->SetTrigger("Opne");
    // Open exists but is a trigger, so this is reported as a wrong type, unlike the misspelt name
    // above it.
    animator->SetInteger("Open", 3);
    animator->Play("Missing");
    animator->Play("Orphan");
    animator->Update(1);
    // The clip without a receiver is played twice and passes its event both times, yet the warning
    // appears once.
    animator->Play("Orphan");
    animator->Update(1);
    const Trace expected{
        "Animator controller has no state 'Nowhere' (the target state of a transition or the default state)",
        "Animator on 'Card': SetTrigger names parameter 'Opne', which does not exist",
        "Animator on 'Card': SetInteger names parameter 'Open', which is not an integer",
        "Animator on 'Card' has no state 'Missing' to play",
        "Animator on 'Card': animation event 'Nobody' of state 'Orphan' has no receiver"};
    // Texts is called without a level, so a message of another level would fail the test as well.
    EXPECT_EQ(log.Texts(), expected);
}
