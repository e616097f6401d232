#pragma once
// Steps the engine without a window: each frame gets exactly the frame time (and real time) asked
// for, so tests and tools control time to the frame.

#include <cstdint>
#include <functional>

namespace Engine {

class HeadlessDriver {
public:
    explicit HeadlessDriver(float frameSeconds = 1.0f / 60.0f) : frameSeconds(frameSeconds) {}

    void Step() { Step(frameSeconds, frameSeconds); }
    void Step(float frameTime) { Step(frameTime, frameTime); }
    void Step(float frameTime, float realTime);
    void Steps(int count);
    // Steps until the clock has advanced by at least this many seconds of frame time.
    void RunFor(double seconds);
    // Steps until the condition holds (checked after each frame) or the frame limit is reached;
    // returns whether it held.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 100000);

    float FrameSeconds() const { return frameSeconds; }
    void SetFrameSeconds(float seconds) { frameSeconds = seconds; }

private:
    float frameSeconds;
};

} // namespace Engine
