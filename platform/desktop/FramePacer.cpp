#include "platform/desktop/FramePacer.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/services/Log.h"

namespace Engine {
namespace {

constexpr int WatchWindow = 30;
// Vsync that delivers frames in less than this share of the target interval is not holding them.
constexpr double TooFast = 0.75;

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

FramePacer::FramePacer() : FramePacer(SteadySeconds, SleepSeconds) {}

FramePacer::FramePacer(Clock clock_, Sleep sleep_) : clock(std::move(clock_)), sleep(std::move(sleep_)) {}

void FramePacer::SetVsync(bool active, int refresh)
{
    vsyncTrusted = active;
    refreshRate = refresh;
    watchedFrames = 0;
    watchedSeconds = 0;
}

bool FramePacer::VsyncPaces(int targetFrameRate) const
{
    if (!vsyncTrusted)
        return false;
    // An unknown refresh rate is taken for the common 60 Hz.
    const int refresh = refreshRate > 0 ? refreshRate : 60;
    return std::abs(refresh - targetFrameRate) <= 2;
}

double FramePacer::WaitForNextFrame(int targetFrameRate, bool presented)
{
    double now = clock();
    const double sinceLast = last < 0 ? 0 : now - last;
    if (targetFrameRate <= 0) {
        due = -1;
        last = now;
        return now;
    }
    const double interval = 1.0 / targetFrameRate;

    if (presented && VsyncPaces(targetFrameRate)) {
        if (last >= 0) {
            watchedSeconds += sinceLast;
            if (++watchedFrames == WatchWindow) {
                if (watchedSeconds / WatchWindow < interval * TooFast) {
                    vsyncTrusted = false;
                    Log::Info("Frame pacing: vsync does not hold frames here; pacing by timer");
                }
                watchedFrames = 0;
                watchedSeconds = 0;
            }
        }
        if (vsyncTrusted) {
            due = -1;
            last = now;
            return now;
        }
    }

    if (due < 0 || now - due > interval) {
        due = now; // the first frame, or one that ran late: start the schedule again from here
    } else if (due > now) {
        sleep(due - now);
        now = clock();
    }
    due += interval;
    last = now;
    return now;
}

} // namespace Engine
