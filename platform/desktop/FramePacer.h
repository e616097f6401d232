#pragma once
// Holds the desktop loop to the target frame rate. With vsync at about the target rate the display
// paces the loop and the pacer only watches: if frames come markedly faster than the target (a
// driver that ignores vsync, a virtual display) it stops trusting vsync for good and sleeps instead.
// A frame that runs late restarts the schedule rather than rushing the next ones to catch up.
// The clock and the sleep can be replaced, for tests.

#include <functional>

namespace Engine {

class FramePacer {
public:
    using Clock = std::function<double()>;         // seconds, steady
    using Sleep = std::function<void(double)>;     // sleeps this many seconds

    FramePacer();
    FramePacer(Clock clock, Sleep sleep);

    // Vsync is on and the display refreshes this often (0: unknown).
    void SetVsync(bool active, int refreshRate);
    bool TrustsVsync() const { return vsyncTrusted; }

    // Waits until the next frame is due at this rate (0 or less: no wait) and returns the time.
    // `presented` tells whether the last frame went to the display (a minimised window's do not, so
    // vsync held nothing back).
    double WaitForNextFrame(int targetFrameRate, bool presented = true);

private:
    bool VsyncPaces(int targetFrameRate) const;

    Clock clock;
    Sleep sleep;
    bool vsyncTrusted = false;
    int refreshRate = 0;
    double due = -1;
    double last = -1;
    // Frames measured while vsync alone paced the loop.
    int watchedFrames = 0;
    double watchedSeconds = 0;
};

} // namespace Engine
