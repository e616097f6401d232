/*
 * Every method ends in World::Frame; the loops differ only in what stops them: a frame count, the
 * engine clock or a condition.
 */
#include "platform/headless/HeadlessDriver.h"

#include "platform/time/Time.h"
#include "platform/objects/World.h"

namespace Engine {

void HeadlessDriver::Step(float frameTime, float realTime) { World::Frame(frameTime, realTime); }

void HeadlessDriver::Steps(int count)
{
    for (int i = 0; i < count; ++i)
        Step();
}

void HeadlessDriver::RunFor(double seconds)
{
    // The 1e-7 absorbs rounding in the summed frame times, which could otherwise cost an extra
    // frame.
    const double end = Time::TimeSinceStart() + seconds - 1e-7;
    // A zero time scale would never get there; step by frames of real time then.
    if (Time::TimeScale() <= 0) {
        // Rounds to the nearest frame: 0.1 s at 1/60 s gives 6.5, cut to 6.
        const auto frames = static_cast<int>(seconds / frameSeconds + 0.5);
        Steps(frames);
        return;
    }
    while (Time::TimeSinceStart() < end)
        Step();
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& condition, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        if (condition())
            return true;
    }
    return false;
}

} // namespace Engine
