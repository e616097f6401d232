/*
 * Starts coroutines on a component, steps the frame driver and compares a trace of "what@frame"
 * entries, which shows both the order and the exact frame of each resumption. StartRoutine runs a
 * routine up to its first wait at once, and later steps resume it after the updates. The tests
 * cover the kinds of wait, nesting, and the ways a routine ends: finishing, being stopped, losing
 * its object or throwing.
 */
#include <string>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/time/Time.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class Runner : public Component {
public:
    std::vector<std::string> trace;
    // Where Mark writes: several runners pointed at one list show the order between them.
    std::vector<std::string>* into = &trace;
    bool markUpdates = false;
    bool flag = false;

    // The frame count is part of the entry, so a routine resuming one frame early or late fails
    // the comparison: "begin@0" means before the first step.
    void Mark(const std::string& what) { into->push_back(what + "@" + std::to_string(Time::FrameCount())); }
    void Update() override
    {
        if (markUpdates)
            Mark("update " + Name());
    }

    Routine Seconds(float seconds)
    {
        Mark("begin");
        co_await WaitForSeconds(seconds);
        Mark("scaled");
    }
    Routine Realtime(float seconds)
    {
        co_await WaitForSecondsRealtime(seconds);
        Mark("real");
    }
    // The name is taken by value so that the coroutine keeps its own copy; a reference to the
    // caller's temporary string would dangle after the first wait. With a count of 0 it would mark
    // without waiting.
    Routine Frames(int count, std::string name)
    {
        for (int i = 0; i < count; ++i)
            co_await WaitForNextFrame();
        Mark(name);
    }
    Routine Until()
    {
        co_await WaitUntil([this] { return flag; });
        Mark("until");
    }
    Routine Inner()
    {
        Mark("inner-begin");
        co_await WaitForNextFrame();
        co_await WaitForNextFrame();
        Mark("inner-end");
    }
    Routine Outer()
    {
        Mark("outer-begin");
        co_await Inner();
        Mark("outer-after-inner");
        co_await Immediate();
        Mark("outer-end");
    }
    Routine Immediate()
    {
        Mark("immediate");
        co_return;
    }
    // Awaits a routine that was started separately, through its handle, unlike Outer, which awaits
    // Inner directly and so runs it as part of itself.
    Routine WaitFor(RoutineHandle other)
    {
        co_await other;
        Mark("waited");
    }
    Routine Throws()
    {
        // The wait comes first so that the exception is thrown while the driver resumes the
        // routine, not inside StartRoutine.
        co_await WaitForNextFrame();
        throw std::runtime_error("broken");
    }
};

class Routines : public TestSupport::EngineTest {
protected:
    Runner& MakeRunner(const char* name = "Runner")
    {
        return *GameObject::Create(name)->AddComponent<Runner>();
    }
};

using Trace = std::vector<std::string>;

} // namespace

static_assert(!std::is_copy_constructible_v<Routine>);
static_assert(std::is_move_constructible_v<Routine>);

TEST_F(Routines, RunAtOnceUpToTheFirstWait)
{
    Runner& runner = MakeRunner();
    runner.StartRoutine(runner.Seconds(0.5f));
    EXPECT_EQ(runner.trace, (Trace{"begin@0"}));
}

TEST_F(Routines, WaitsEndOnTheirOwnClock)
{
    // Frame time is scaled by 0.5 while real time runs at the frame rate.
    Time::SetTimeScale(0.5f);
    Runner& runner = MakeRunner();
    runner.StartRoutine(runner.Seconds(0.5f));
    runner.StartRoutine(runner.Realtime(0.5f));
    runner.StartRoutine(runner.Seconds(0.0f));
    driver.Steps(70);
    // At 60 frames a second and half speed, 0.5 s of scaled time takes 1 s, or 60 frames, while
    // 0.5 s of real time takes 30. A wait of zero seconds still costs one frame, hence "scaled@1".
    EXPECT_EQ(runner.trace, (Trace{"begin@0", "begin@0", "scaled@1", "real@30", "scaled@60"}));
}

TEST_F(Routines, ExactFrameTimesAddUpWithoutDrift)
{
    Runner& runner = MakeRunner();
    driver.Step();
    runner.StartRoutine(runner.Seconds(1.0f));
    driver.Steps(60);
    // Started at frame 1, a one-second wait must end exactly 60 frames later. Had the summed frame
    // times fallen just short of 1, the last entry here would still be "begin@1".
    EXPECT_EQ(runner.trace.back(), "scaled@61");
}

TEST_F(Routines, ResumeInStartOrderAfterUpdates)
{
    // The routines start in an order unlike the objects' (which the updates follow), two on one object.
    Runner& first = MakeRunner("First");
    Runner& second = MakeRunner("Second");
    Runner& third = MakeRunner("Third");
    Trace order;
    for (Runner* runner : {&first, &second, &third}) {
        runner->into = &order;
        runner->markUpdates = true;
    }
    second.StartRoutine(second.Frames(1, "b"));
    third.StartRoutine(third.Frames(1, "c"));
    first.StartRoutine(first.Frames(1, "a"));
    second.StartRoutine(second.Frames(1, "b2"));
    driver.Step();
    // All updates come before any routine, and the routines follow their start order across
    // objects: "b2" comes last although its object also owns "b".
    EXPECT_EQ(order, (Trace{"update First@1", "update Second@1", "update Third@1", "b@1", "c@1", "a@1", "b2@1"}));
}

TEST_F(Routines, WaitUntilChecksFromTheNextFrame)
{
    Runner& runner = MakeRunner();
    runner.flag = true;
    runner.StartRoutine(runner.Until());
    // The condition already holds, yet the routine does not pass the wait at its start; the check
    // is first made during the next step.
    EXPECT_TRUE(runner.trace.empty());
    driver.Step();
    EXPECT_EQ(runner.trace, (Trace{"until@1"}));
}

TEST_F(Routines, NestedRoutinesResumeTheirCallerInTheFrameTheyEnd)
{
    Runner& runner = MakeRunner();
    runner.StartRoutine(runner.Outer());
    driver.Steps(3);
    // Inner starts in the same frame as Outer and waits twice, so it ends at frame 2. Outer goes
    // on in that very frame, and awaiting Immediate, which has no wait of its own, costs no
    // further frame.
    EXPECT_EQ(runner.trace, (Trace{"outer-begin@0", "inner-begin@0", "inner-end@2", "outer-after-inner@2",
                                   "immediate@2", "outer-end@2"}));
}

TEST_F(Routines, WaitingForAStoppedRoutineNeverResumes)
{
    Runner& runner = MakeRunner();
    RoutineHandle target = runner.StartRoutine(runner.Frames(5, "target"));
    RoutineHandle waiter = runner.StartRoutine(runner.WaitFor(target));
    // Stopping is not finishing: the target never completes, so the waiter stays suspended and
    // counts as running until it is stopped itself.
    runner.StopRoutine(target);
    driver.Steps(10);
    EXPECT_TRUE(runner.trace.empty());
    EXPECT_TRUE(waiter.IsRunning());
    runner.StopAllRoutines();
    EXPECT_FALSE(waiter.IsRunning());
    driver.Step();
    // The step gives the scheduler a frame to let go of stopped routines; none may be left in its
    // count afterwards.
    EXPECT_EQ(detail::Routines::Count(), 0u);
}

TEST_F(Routines, StopByHandleByNameAndAll)
{
    Runner& runner = MakeRunner();
    RoutineHandle a = runner.StartRoutine(runner.Frames(2, "a"), "a");
    runner.StartRoutine(runner.Frames(2, "b"), "b");
    runner.StartRoutine(runner.Frames(2, "b2"), "b");
    runner.StartRoutine(runner.Frames(2, "c"), "c");
    runner.StopRoutine(a);
    // A name stops every routine started under it, here both "b" and "b2", since the second was
    // also started as "b". Only "c" is left to mark, at frame 2.
    runner.StopRoutine("b");
    EXPECT_FALSE(a.IsRunning());
    driver.Steps(3);
    EXPECT_EQ(runner.trace, (Trace{"c@2"}));

    RoutineHandle d = runner.StartRoutine(runner.Frames(2, "d"));
    runner.StopAllRoutines();
    EXPECT_FALSE(d.IsRunning());
}

TEST_F(Routines, DeactivationAndDestructionStopRoutinesButDisablingDoesNot)
{
    Runner& runner = MakeRunner();
    RoutineHandle running = runner.StartRoutine(runner.Frames(3, "kept"));
    // Disabling the component leaves its routines running, so the three-frame wait still ends on
    // time at frame 3.
    runner.SetEnabled(false);
    driver.Steps(3);
    EXPECT_EQ(runner.trace, (Trace{"kept@3"}));
    EXPECT_FALSE(running.IsRunning());

    runner.SetEnabled(true);
    RoutineHandle stopped = runner.StartRoutine(runner.Frames(2, "never"));
    runner.gameObject().SetActive(false);
    EXPECT_FALSE(stopped.IsRunning());
    // Starting on an inactive object is refused with a log line, and the handle returned is simply
    // not running.
    EXPECT_FALSE(runner.StartRoutine(runner.Frames(1, "inactive")).IsRunning());
    EXPECT_TRUE(log.Contains("Routine couldn't be started because the object 'Runner' is inactive"));

    // Active again so that the next routine can start, which leaves the object's destruction as
    // the only thing that can stop it.
    runner.gameObject().SetActive(true);
    RoutineHandle destroyed = runner.StartRoutine(runner.Frames(2, "gone"));
    Destroy(&runner.gameObject());
    driver.Steps(3);
    EXPECT_FALSE(destroyed.IsRunning());
}

TEST_F(Routines, RoutineMayStopItselfAndStartAReplacement)
{
    // The ad scheduler restarts its own checks this way.
    struct Restarter : Component {
        int runs = 0;
        RoutineHandle current;
        Routine Loop()
        {
            ++runs;
            co_await WaitForNextFrame();
            // Stopping the running routine does not cut it off here: it carries on to its next
            // wait and is never resumed from there. The stop must come before the assignment
            // below, because afterwards the handle would name the replacement and stop that
            // instead.
            StopRoutine(current);
            current = StartRoutine(Replacement());
            co_await WaitForNextFrame();
            ADD_FAILURE() << "a stopped routine resumed";
        }
        // Calling a coroutine only makes its frame, but clang cannot tell a direct self-call apart from
        // endless recursion.
        Routine Replacement() { return Loop(); }
    };
    auto* restarter = GameObject::Create("R")->AddComponent<Restarter>();
    // The handle has to be stored before the first step, since Loop stops itself through it when
    // it resumes.
    restarter->current = restarter->StartRoutine(restarter->Loop());
    driver.Steps(4);
    // One run comes from the start and one from each of the four steps, as each replacement runs
    // at once up to its own first wait: 1 + 4 = 5.
    EXPECT_EQ(restarter->runs, 5);
}

TEST_F(Routines, ExceptionEndsTheRoutineWithALogLine)
{
    Runner& runner = MakeRunner("Broken");
    RoutineHandle handle = runner.StartRoutine(runner.Throws(), "Throws");
    driver.Step();
    EXPECT_FALSE(handle.IsRunning());
    // The exception does not escape from the step; it ends the routine, and the log names the
    // routine, the component's type, the object and the exception's text.
    EXPECT_TRUE(log.Contains("Exception in routine 'Throws' of Runner on 'Broken': broken"));
}
