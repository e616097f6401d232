/*
 * Runs FramePacer on a simulated clock and checks when frames start and how long it sleeps.
 * FakeTime gives the pacer both the time and a sleep that moves that time on, and FrameStarts
 * plays a run of frames, adding each one's work after the pacer lets it start. No real time
 * passes, so starts can be compared to a billionth of a second.
 */
#include "platform/desktop/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/services/Log.h"

using namespace Engine;

namespace {

// A clock that moves only when the pacer sleeps or the "frame" does its work.
class FakeTime {
public:
    // Both lambdas hold this, so the FakeTime must outlive its pacer and stay in place.
    FramePacer MakePacer()
    {
        return FramePacer([this] { return now; }, [this](double seconds) {
            slept += seconds;
            now += seconds;
        });
    }
    double now = 100;
    double slept = 0;
};

std::vector<double> FrameStarts(FramePacer& pacer, FakeTime& time, int frames, double work, int rate = 60)
{
    std::vector<double> starts;
    for (int i = 0; i < frames; ++i) {
        starts.push_back(pacer.WaitForNextFrame(rate));
        time.now += work;
    }
    return starts;
}

} // namespace

TEST(FramePacer, FramesStartOneIntervalApartWhateverTheWorkTakes)
{
    // Even the longest work, 0.016 s, fits in the interval of about 0.01667 s.
    for (double work : {0.0, 0.005, 0.016}) {
        SCOPED_TRACE(work);
        FakeTime time;
        FramePacer pacer = time.MakePacer();
        const auto starts = FrameStarts(pacer, time, 10, work);
        for (std::size_t i = 1; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60, 1e-9);
    }
}

TEST(FramePacer, ALateFrameRestartsTheScheduleInsteadOfRushing)
{
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    FrameStarts(pacer, time, 3, 0.001);
    // That is 30 intervals at 60 frames a second; a pacer holding on to its old schedule would
    // rush through frames to catch up.
    time.now += 0.5; // a stall
    const auto after = FrameStarts(pacer, time, 4, 0.001);
    for (std::size_t i = 1; i < after.size(); ++i)
        EXPECT_NEAR(after[i] - after[i - 1], 1.0 / 60, 1e-9) << "frame " << i << " after the stall";
}

TEST(FramePacer, NoTargetMeansNoWait)
{
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    FrameStarts(pacer, time, 5, 0.001, -1);
    EXPECT_EQ(time.slept, 0);
}

TEST(FramePacer, VsyncIsTrustedWhileItHoldsFramesAndDroppedWhenItDoesNot)
{
    CapturingLogSink log;
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.SetVsync(true, 60);
    FrameStarts(pacer, time, 60, 1.0 / 60); // presenting waits for the display
    EXPECT_TRUE(pacer.TrustsVsync());
    EXPECT_EQ(time.slept, 0);

    FrameStarts(pacer, time, 40, 0.001); // presenting returns at once
    EXPECT_FALSE(pacer.TrustsVsync());
    EXPECT_TRUE(log.Contains("Frame pacing: vsync does not hold frames here; pacing by timer"));
    const double before = time.slept;
    FrameStarts(pacer, time, 10, 0.001);
    // At least nine full waits of 1/60 - 0.001 s, about 0.141 s together; the tenth frame's wait
    // is not counted on.
    EXPECT_GT(time.slept - before, 9 * (1.0 / 60 - 0.001) - 1e-9);
}

TEST(FramePacer, VsyncAtAnotherRateThanTheTargetLeavesPacingToTheTimer)
{
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.SetVsync(true, 144);
    // Following the display would put starts about 0.0069 s apart instead of 0.0167 s.
    const auto starts = FrameStarts(pacer, time, 5, 0.001);
    EXPECT_NEAR(starts[4] - starts[3], 1.0 / 60, 1e-9);
}
