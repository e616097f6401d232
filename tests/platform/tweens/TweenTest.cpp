/*
 * Advances a simulated clock step by step and checks what tweens and sequences have written,
 * called back and logged by then. A tween is created through a getter and a setter, starts by
 * itself, and plays on even when its handle is dropped. driver.Step takes a frame length in
 * seconds, while driver.Steps runs a number of default frames of 1/60 s. Callbacks capture test
 * locals by reference or pointer, so those locals must outlive any step that can still reach the
 * tween.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/tweens/Sequence.h"
#include "platform/time/Time.h"
#include "platform/tweens/Tween.h"
#include "platform/tweens/TweenManager.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// A value that tweens move, recording each write.
struct Probe {
    float value = 0;
    int writes = 0;
    // Both lambdas hold this, so a Probe must stay at its address and outlive the tween. Counting
    // writes lets a test tell a tween that has not started from one that wrote its start value.
    Tween To(float end, float seconds)
    {
        return Tween::To([this] { return value; },
                         [this](float v) {
                             value = v;
                             ++writes;
                         },
                         end, seconds);
    }
};

class Tweens : public TestSupport::EngineTest {
protected:
    std::uint64_t Frame() const { return Time::FrameCount(); }
};

} // namespace

TEST_F(Tweens, FrameTimeFollowsTheTimeScaleAndRealTimeDoesNot)
{
    Time::SetTimeScale(0.5f);
    Probe scaled, real;
    std::uint64_t scaledEnd = 0, realEnd = 0;
    scaled.To(1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { scaledEnd = Frame(); });
    real.To(1, 0.5f).SetEase(Ease::Linear).SetUpdate(true).OnComplete([&] { realEnd = Frame(); });

    // 15 frames are 0.25 s of real time, half of the 0.5 s tween. At time scale 0.5 only 0.125 s
    // of frame time has passed, a quarter of the other one.
    driver.Steps(15);
    EXPECT_NEAR(scaled.value, 0.25f, 1e-5f);
    EXPECT_NEAR(real.value, 0.5f, 1e-5f);
    driver.Steps(60);
    EXPECT_EQ(realEnd, 30u);
    EXPECT_EQ(scaledEnd, 60u);
    EXPECT_EQ(scaled.value, 1.0f);
    EXPECT_EQ(real.value, 1.0f);
}

TEST_F(Tweens, RealTimeIsTheRealClockNotTheFrameTime)
{
    // A paused game (time scale 0) still plays real-time tweens, at the pace of the real clock.
    Time::SetTimeScale(0);
    Probe scaled, real;
    scaled.To(1, 1).SetEase(Ease::Linear);
    real.To(1, 1).SetEase(Ease::Linear).SetUpdate(true);
    // The two lengths differ on purpose: the second is the real time, so 0.25 rather than 0.1
    // shows which clock the tween follows.
    driver.Step(0.1f, 0.25f);
    EXPECT_EQ(scaled.value, 0.0f);
    EXPECT_NEAR(real.value, 0.25f, 1e-6f);
}

TEST_F(Tweens, EaseCurves)
{
    struct Case {
        Ease ease;
        float atHalf;
    } cases[] = {{Ease::Linear, 0.5f}, {Ease::OutQuad, 0.75f}, {Ease::InQuad, 0.25f}, {Ease::InOutQuad, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // Progress outside 0 to 1 is clamped, so a step past the end cannot overshoot the target.
        EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
        EXPECT_EQ(EaseValue(c.ease, -1), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 2), 1.0f);
        Probe probe;
        Tween tween = probe.To(1, 1).SetEase(c.ease);
        driver.Step(0.5f);
        EXPECT_NEAR(probe.value, c.atHalf, 1e-6f);
        // The tween is only half done and its setter points at this pass's probe, so it has to end
        // before the probe goes out of scope and the next case steps the clock.
        tween.Kill();
    }
}

TEST_F(Tweens, DefaultEaseIsOutQuadAndCanBeChangedForNewTweens)
{
    EXPECT_EQ(Tween::DefaultEase(), Ease::OutQuad);
    Probe outQuad, linear;
    // The default ease is taken when the tween is made. This one therefore keeps OutQuad and
    // reaches 1 - 0.5 * 0.5 = 0.75 at half time, although the default changes before its first
    // update.
    outQuad.To(1, 1);
    Tween::SetDefaultEase(Ease::Linear);
    linear.To(1, 1);
    driver.Step(0.5f);
    EXPECT_NEAR(outQuad.value, 0.75f, 1e-6f);
    EXPECT_NEAR(linear.value, 0.5f, 1e-6f);

    // The default ease is global state, and a reset of the world restores it.
    World::Reset();
    EXPECT_EQ(Tween::DefaultEase(), Ease::OutQuad);
}

TEST_F(Tweens, StartValueIsReadOnTheFirstUpdateAndTheEndIsExact)
{
    Probe probe;
    Tween tween = probe.To(0.7f, 0.1f).SetEase(Ease::Linear);
    probe.value = 0.2f; // changed after the tween was made, before it played
    driver.Step(0.05f);
    // Halfway from 0.2, not from the 0 that was there at creation: 0.2 + 0.5 * 0.5 = 0.45.
    EXPECT_NEAR(probe.value, 0.45f, 1e-6f);
    // The steps add up to 0.11 s, past the 0.1 s duration. The last write must still be exactly
    // 0.7, hence EXPECT_EQ and not a tolerance.
    driver.Step(0.03f);
    driver.Step(0.03f);
    EXPECT_EQ(probe.value, 0.7f);
    EXPECT_FALSE(tween.IsActive());
    const int writes = probe.writes;
    driver.Steps(3);
    EXPECT_EQ(probe.writes, writes);
}

TEST_F(Tweens, TweenMadeDuringAFrameCountsFromTheNextFrame)
{
    // The same rule as a routine's wait: a 0.5 s tween and a 0.5 s wait started together end together.
    struct Starter : Component {
        Probe probe;
        std::uint64_t tweenEnd = 0, waitEnd = 0;
        void Start() override
        {
            // Start runs within frame 1, so the tween's update in that frame has no time elapsed.
            // The 30 frames of 0.5 s are then frames 2 to 31.
            probe.To(1, 0.5f).OnComplete([this] { tweenEnd = Time::FrameCount(); });
            StartRoutine(Wait());
        }
        Routine Wait()
        {
            co_await WaitForSeconds(0.5f);
            waitEnd = Time::FrameCount();
        }
    };
    auto* starter = GameObject::Create("Starter")->AddComponent<Starter>();
    driver.Step();
    EXPECT_EQ(starter->probe.value, 0.0f);
    EXPECT_EQ(starter->probe.writes, 1); // the first update wrote the start value
    driver.Steps(40);
    EXPECT_EQ(starter->tweenEnd, 31u);
    EXPECT_EQ(starter->waitEnd, 31u);
}

TEST_F(Tweens, VectorAndColourTweens)
{
    Vector3 position{1, 2, 3};
    Vector2 size{10, 10};
    Color color = Color::White();
    Tween::To([&] { return position; }, [&](Vector3 v) { position = v; }, Vector3{3, 2, 1}, 1).SetEase(Ease::Linear);
    Tween::To([&] { return size; }, [&](Vector2 v) { size = v; }, Vector2{20, 0}, 1).SetEase(Ease::Linear);
    Tween::To([&] { return color; }, [&](Color c) { color = c; }, Color(0, 0.5f, 1, 0), 1).SetEase(Ease::Linear);
    // All four colour channels move, alpha included: from white, half of the way to (0, 0.5, 1, 0)
    // is (0.5, 0.75, 1, 0.5).
    driver.Step(0.5f);
    EXPECT_EQ(position, (Vector3{2, 2, 2}));
    EXPECT_EQ(size, (Vector2{15, 5}));
    EXPECT_EQ(color, Color(0.5f, 0.75f, 1, 0.5f));
    driver.Step(0.5f);
    EXPECT_EQ(color, Color(0, 0.5f, 1, 0));
}

TEST_F(Tweens, TransformShortcutsEndWithTheTransform)
{
    GameObject* object = GameObject::Create("Moved");
    Tween::LocalMove(object->transform(), {0, 80, 0}, 0.5f);
    Tween::LocalScale(object->transform(), {2, 2, 1}, 0.5f);
    driver.Step(0.5f);
    EXPECT_EQ(object->transform().LocalPosition(), (Vector3{0, 80, 0}));
    EXPECT_EQ(object->transform().LocalScale(), (Vector3{2, 2, 1}));

    GameObject* other = GameObject::Create("Gone");
    Tween move = Tween::LocalMove(other->transform(), {0, 80, 0}, 0.5f);
    Destroy(other);
    // Destroy takes effect only after this frame, so it takes the second step for the tween to
    // find its transform gone and end.
    driver.Step();
    driver.Step();
    EXPECT_FALSE(move.IsActive());
}

TEST_F(Tweens, SequencePlacesItemsAndCompletesOnce)
{
    // The pop-up text's timeline: fade in, hold, fade out, and a rise over the whole of it.
    Probe alpha, rise;
    std::vector<std::string> trace;
    // The items lie at 0 to 0.25 (fade in), 0.25 to 1.25 (hold), 1.25 to 1.5 (fade out) and 0 to
    // 1.5 (rise). Insert places an item at an absolute time and here does not lengthen the
    // sequence.
    Sequence sequence = Sequence::Create();
    sequence.Append(alpha.To(1, 0.25f).SetEase(Ease::Linear))
        .AppendInterval(1)
        .Append(alpha.To(0, 0.25f).SetEase(Ease::Linear))
        .Insert(0, rise.To(100, 1.5f).SetEase(Ease::Linear))
        .InsertCallback(1, [&] { trace.push_back("callback@" + std::to_string(Time::TimeSinceStart())); })
        .OnComplete([&] { trace.push_back("complete"); });
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.5f);

    driver.Step(0.125f);
    EXPECT_FLOAT_EQ(alpha.value, 0.5f);
    EXPECT_NEAR(rise.value, 100 * 0.125f / 1.5f, 1e-4f);
    driver.Step(0.125f);
    EXPECT_EQ(alpha.value, 1.0f);
    // This step goes from 0.25 to 1.25 and passes the callback's time of 1. The callback runs
    // within the step, when the clock already reads 1.25, which is why the trace shows that time.
    driver.Step(1.0f);
    EXPECT_EQ(alpha.value, 1.0f); // the fade out starts here, from where the fade in ended
    EXPECT_EQ(trace, (std::vector<std::string>{"callback@1.250000"}));
    driver.Step(0.125f);
    EXPECT_FLOAT_EQ(alpha.value, 0.5f);
    driver.Step(0.125f);
    EXPECT_EQ(alpha.value, 0.0f);
    EXPECT_EQ(rise.value, 100.0f);
    driver.Steps(10);
    EXPECT_EQ(trace, (std::vector<std::string>{"callback@1.250000", "complete"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(Tweens, JoinStartsWithTheItemAddedLast)
{
    Probe a, b, c, d;
    Sequence sequence = Sequence::Create();
    sequence.Append(a.To(1, 0.5f))
        .Join(b.To(1, 0.25f))         // with a, at 0
        .AppendInterval(0.5f)         // 0.5 … 1
        .Join(c.To(1, 0.25f))         // with the interval, at 0.5
        .Append(d.To(1, 0.5f));       // at the end, 1
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.5f);
    driver.Step(0.25f);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_EQ(c.writes, 0);
    // The time is now exactly 0.5, where c begins. An item whose start is reached is updated in
    // that same step, so c has one write of its start value; d does the same at time 1 below.
    driver.Step(0.25f);
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_EQ(c.writes, 1);
    driver.Step(0.25f);
    EXPECT_EQ(c.value, 1.0f);
    EXPECT_EQ(d.writes, 0);
    driver.Step(0.25f);
    EXPECT_EQ(d.writes, 1);
    EXPECT_EQ(d.value, 0.0f);
}

TEST_F(Tweens, SequencesNest)
{
    Probe a, b;
    int completions = 0;
    Sequence inner = Sequence::Create();
    inner.Append(a.To(1, 0.5f).SetEase(Ease::Linear)).AppendInterval(0.5f).OnComplete([&] { ++completions; });
    Sequence outer = Sequence::Create();
    outer.Append(b.To(1, 0.5f).SetEase(Ease::Linear)).Append(inner).OnComplete([&] { ++completions; });
    // Nesting freezes the inner sequence. Had this interval been accepted, the outer one would
    // last 2.5 s instead of 0.5 + 1 = 1.5.
    inner.AppendInterval(1);
    EXPECT_TRUE(
        log.Contains("Sequence.AppendInterval on a sequence that is already playing or nested in another; ignored"));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);

    // The inner sequence starts at 0.5, so its own time is 0.25 here and a is halfway through.
    driver.Step(0.75f);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    // At 1.25 the inner sequence is still in its closing interval. That interval holds back its
    // completion although a has arrived, and both sequences then complete together at 1.5.
    driver.Step(0.5f);
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_EQ(completions, 0);
    driver.Step(0.25f);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(Tweens, ALargeStepPlaysEveryItemInTimeOrderOnce)
{
    Probe alpha;
    std::vector<std::string> trace;
    int completions = 0;
    Sequence sequence = Sequence::Create();
    sequence.Append(alpha.To(1, 0.25f).OnComplete([&] { trace.push_back("in"); }))
        .AppendInterval(1)
        .Append(alpha.To(0, 0.25f).OnComplete([&] { trace.push_back("out"); }))
        .AppendCallback([&] { trace.push_back("last"); })
        .InsertCallback(1.2f, [&] { trace.push_back("late " + std::to_string(alpha.value)); })
        .OnComplete([&] { ++completions; });
    // One step covers the whole 1.5 s. Items must play in order of time, not of insertion: the
    // callback at 1.2 was added last, yet runs before the fade out begins at 1.25 and so still
    // sees alpha at 1. The further steps show that nothing plays twice.
    driver.Step(10);
    driver.Steps(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"in", "late 1.000000", "out", "last"}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(alpha.value, 0.0f);
}

TEST_F(Tweens, EmptySequenceAndZeroDurationCompleteOnTheirFirstUpdate)
{
    int completions = 0;
    Probe probe;
    Sequence::Create().OnComplete([&] { ++completions; });
    probe.To(5, 0).OnComplete([&] { ++completions; });
    driver.Step();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(probe.value, 5.0f);
}

TEST_F(Tweens, SequenceRefusesItemsOnceItPlays)
{
    Probe probe, nested;
    Tween playing = probe.To(1, 1);
    Sequence sequence = Sequence::Create();
    sequence.Append(nested.To(1, 0.5f));
    driver.Step();
    sequence.Append(probe.To(2, 1));
    // Two refusals with the same message: one tween has already been updated, the other handle is
    // empty. The refused tween keeps playing on its own, as the last check shows.
    Sequence::Create().Append(playing).Append(Tween());
    EXPECT_EQ(log.Count("Sequence.Append on a sequence that is already playing or nested in another; ignored"), 1u);
    EXPECT_EQ(log.Count("Sequence.Append needs a tween that has not started playing and is in no sequence; ignored"),
              2u);
    EXPECT_FLOAT_EQ(sequence.Duration(), 0.5f);
    EXPECT_TRUE(playing.IsPlaying());
}

TEST_F(Tweens, KillEndsQuietlyAndKillCompletingJumpsToTheEnd)
{
    Probe quiet, completing, untouched;
    int callbacks = 0;
    Tween a = quiet.To(1, 1).OnComplete([&] { ++callbacks; });
    Tween b = completing.To(1, 1).OnComplete([&] { ++callbacks; });
    Tween never = untouched.To(3, 1).OnComplete([&] { ++callbacks; });
    driver.Step(0.25f);
    a.Kill();
    b.Kill(true);
    never.Kill(true); // the target value is reached even without a single update
    // The two come from the tweens killed with true; the plain Kill runs no callback and leaves
    // the value where it was.
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(completing.value, 1.0f);
    EXPECT_EQ(untouched.value, 3.0f);
    const float stopped = quiet.value;
    driver.Steps(70);
    EXPECT_EQ(quiet.value, stopped);
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());

    // A dead handle ignores everything.
    a.SetEase(Ease::Linear).OnComplete([&] { ++callbacks; }).Kill(true);
    // Neither the new callback nor the completing kill had an effect, since the handle's tween was
    // gone already.
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(a.Duration(), 0.0f);
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(Tweens, KillingASequenceCompletingRunsWhatIsLeft)
{
    Probe alpha;
    std::vector<std::string> trace;
    Sequence sequence = Sequence::Create();
    sequence.Append(alpha.To(1, 0.5f))
        .AppendCallback([&] { trace.push_back("middle"); })
        .Append(alpha.To(0.5f, 0.5f))
        .OnComplete([&] { trace.push_back("complete"); });
    driver.Step(0.25f);
    // The rest of the timeline is played at once and in order: the first tween to its end, the
    // callback, the second tween down to 0.5, then the completion.
    sequence.Kill(true);
    EXPECT_EQ(alpha.value, 0.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"middle", "complete"}));
    EXPECT_EQ(detail::TweenManager::ActiveCount(), 0u);
}

TEST_F(Tweens, CallbacksMayKillAndCreateTweensDuringThePass)
{
    Probe first, second, replacement;
    // Declared empty before the callback that captures it by reference, and filled below before
    // the first step runs that callback.
    Tween victim;
    std::vector<std::string> trace;
    first.To(1, 0.1f).OnComplete([&] {
        trace.push_back("first");
        victim.Kill();
        replacement.To(1, 0.1f).OnComplete([&] { trace.push_back("replacement"); });
    });
    victim = second.To(1, 0.1f).OnComplete([&] { trace.push_back("victim"); });

    Sequence sequence = Sequence::Create();
    // Both callbacks lie at time 0 and are due in the same step. Killing the sequence from the
    // first must stop the second and the completion too, while the sequence is in the middle of
    // its own update.
    sequence.AppendCallback([&] { trace.push_back("stop"); sequence.Kill(); })
        .AppendCallback([&] { trace.push_back("after stop"); })
        .OnComplete([&] { trace.push_back("sequence"); });

    driver.Step(0.1f);
    EXPECT_EQ(second.writes, 0); // killed before its turn in the same pass
    EXPECT_EQ(replacement.writes, 0); // made during the pass: first updated in the next frame
    driver.Step(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "stop", "replacement"}));
    EXPECT_EQ(replacement.value, 1.0f);
}

TEST_F(Tweens, ExceptionsAreLoggedAndTheRestGoesOn)
{
    Probe fine;
    int completions = 0;
    // An exception from a setter ends its tween, whereas one from a callback is only logged and
    // the sequence carries on. So fine still reaches 1 and the sequence completes within the same
    // step.
    Tween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1, 1);
    Sequence::Create()
        .AppendCallback([] { throw std::runtime_error("callback broke"); })
        .Append(fine.To(1, 0.5f))
        .OnComplete([&] { ++completions; });
    driver.Step(0.5f);
    EXPECT_TRUE(log.Contains("Exception in a tween, which is killed: setter broke"));
    EXPECT_TRUE(log.Contains("Exception in a tween callback: callback broke"));
    EXPECT_EQ(fine.value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(detail::TweenManager::ActiveCount(), 0u);
}

TEST_F(Tweens, DestroyedTargetEndsTheTweenQuietly)
{
    struct Holder : Component {
        float value = 0;
    };
    GameObject* object = GameObject::Create("Holder");
    Handle<Holder> holder = object->AddComponent<Holder>();
    Holder* raw = holder.Get();
    int callbacks = 0;
    int writesAfterDestroy = 0;
    bool destroyed = false;
    Tween tween = Tween::To([raw] { return raw->value; },
                            [&, raw](float v) {
                                // The setter checks the handle before it touches raw, so a late
                                // write would be counted rather than go into a freed component.
                                // The flag alone is not enough, because the object lives on for
                                // the rest of the frame in which Destroy takes effect.
                                if (destroyed && !holder)
                                    ++writesAfterDestroy;
                                else
                                    raw->value = v;
                            },
                            1, 1)
                      .SetTarget(holder)
                      .OnComplete([&] { ++callbacks; });

    // A sequence ends as well when a tween inside it loses its target.
    GameObject* panel = GameObject::Create("Panel");
    int sequenceCallbacks = 0;
    Sequence sequence = Sequence::Create();
    sequence.Append(Tween::LocalMove(panel->transform(), {0, 80, 0}, 1))
        .AppendCallback([&] { ++sequenceCallbacks; })
        .OnComplete([&] { ++sequenceCallbacks; });

    driver.Step(0.25f);
    Destroy(object);
    Destroy(panel);
    destroyed = true;
    driver.Step(0.25f); // the objects are still there during this frame
    EXPECT_TRUE(tween.IsActive());
    // 100 frames are about 1.67 s, longer than the 1 s tweens. Without the lost targets they would
    // have completed and raised the counters.
    driver.Steps(100);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(sequenceCallbacks, 0);
    EXPECT_EQ(writesAfterDestroy, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Tweens, RoutineWaitsForCompletion)
{
    struct Waiter : Component {
        Probe probe;
        std::vector<std::string> trace;
        Routine Flash()
        {
            Tween tween = probe.To(1, 0.1f);
            co_await WaitForCompletion(tween);
            trace.push_back("done@" + std::to_string(Time::FrameCount()) + " " + std::to_string(probe.value));
            Tween killed = probe.To(0, 10);
            killed.Kill();
            // A killed tween counts as finished, so the routine is not stuck for the 10 s. The
            // wait still costs a frame, from 7 to 8.
            co_await WaitForCompletion(killed);
            trace.push_back("killed@" + std::to_string(Time::FrameCount()));
        }
    };
    auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->Flash());
    driver.Steps(10);
    // The tween ends in frame 6 (after the routines); the routine sees it in frame 7.
    EXPECT_EQ(waiter->trace, (std::vector<std::string>{"done@7 1.000000", "killed@8"}));
}

TEST_F(Tweens, ResetKillsEveryTween)
{
    Probe probe;
    int callbacks = 0;
    Tween tween = probe.To(1, 1).OnComplete([&] { ++callbacks; });
    driver.Step(0.5f);
    World::Reset();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(detail::TweenManager::ActiveCount(), 0u);
    const float value = probe.value;
    driver.Steps(100);
    EXPECT_EQ(probe.value, value);
    EXPECT_EQ(callbacks, 0);

    // Tweens made after the reset run on the restarted clocks.
    probe.To(2, 0.5f).SetUpdate(true).SetEase(Ease::Linear);
    driver.Step(0.25f);
    // The new tween starts from the value the killed one left behind, and 0.25 s is half of its
    // 0.5 s, so it stands midway between that value and 2.
    EXPECT_NEAR(probe.value, (value + 2) / 2, 1e-5f);
}

TEST_F(Tweens, PausedTweensHoldTheirPlace)
{
    Probe probe;
    Tween tween = probe.To(1, 1).SetEase(Ease::Linear).Pause();
    driver.Step(0.5f);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(probe.writes, 0);
    tween.Play();
    // The step spent paused does not count: 0.5 s have elapsed, not 1, and the getter and setter
    // are first used now.
    driver.Step(0.5f);
    EXPECT_FLOAT_EQ(probe.value, 0.5f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);
}

namespace {
struct FadesOnDisable : Component {
    float alpha = 1;
    // Runs while the object is being torn down and leaves behind a tween whose lambdas hold this
    // component.
    void OnDisable() override { Tween::To([this] { return alpha; }, [this](float a) { alpha = a; }, 0.0f, 0.5f); }
};
} // namespace

TEST_F(Tweens, TweensThatDestructionHooksStartDuringAResetAreClearedToo)
{
    GameObject::Create("Dialog")->AddComponent<FadesOnDisable>();
    // Destroying the objects calls OnDisable, which makes a tween in the middle of the reset.
    // Clearing the tweens only before the objects are destroyed would miss it.
    World::Reset();
    EXPECT_EQ(detail::TweenManager::ActiveCount(), 0u);
    driver.Step(); // would write into the freed component
}
