#pragma once
// The engine clocks. Frame time is scaled by the time scale; real time is not. Both advance once per
// frame, by the amounts the driver gives (the headless driver chooses them exactly, the desktop
// backend measures them).

#include <cstdint>

namespace Engine::Time {

float DeltaTime();            // scaled time of the current frame
float UnscaledDeltaTime();    // unscaled time of the current frame
double TimeSinceStart();      // scaled time since start-up (the sum of DeltaTime)
double UnscaledTimeSinceStart();
double RealtimeSinceStartup(); // real time since start-up
float TimeScale();
void SetTimeScale(float scale);
std::uint64_t FrameCount();   // frames begun so far; 0 before the first frame
int TargetFrameRate();        // frames per second the desktop loop paces to; -1 means as fast as possible
void SetTargetFrameRate(int framesPerSecond);

namespace detail {
void BeginFrame(float frameSeconds, float realSeconds);
void Reset();
} // namespace detail

} // namespace Engine::Time
