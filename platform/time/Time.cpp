/*
 * Keeps the engine's clocks in one shared state that BeginFrame advances and the getters read.
 * Between two calls of BeginFrame the times stand still, so readers within a frame agree.
 */
#include "platform/time/Time.h"

namespace Engine::Time {
namespace {

struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;
};

// Built on first use, so it is ready even for code that runs during static initialisation.
Clock& State()
{
    static Clock clock;
    return clock;
}

} // namespace

float DeltaTime() { return State().deltaTime; }
float UnscaledDeltaTime() { return State().unscaledDeltaTime; }
double TimeSinceStart() { return State().time; }
double UnscaledTimeSinceStart() { return State().unscaledTime; }
double RealtimeSinceStartup() { return State().realtime; }
float TimeScale() { return State().timeScale; }
// Negative scales become 0, so scaled time can stop but not run backwards. DeltaTime keeps its
// value until the next BeginFrame.
void SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
std::uint64_t FrameCount() { return State().frameCount; }
int TargetFrameRate() { return State().targetFrameRate; }
void SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }

void detail::BeginFrame(float frameSeconds, float realSeconds)
{
    auto& clock = State();
    if (frameSeconds < 0)
        frameSeconds = 0;
    if (realSeconds < 0)
        realSeconds = 0;
    ++clock.frameCount;
    clock.unscaledDeltaTime = frameSeconds;
    // At scale 0.5, a frame of 0.02 s adds 0.01 to time but 0.02 to unscaledTime.
    clock.deltaTime = frameSeconds * clock.timeScale;
    clock.time += clock.deltaTime;
    clock.unscaledTime += frameSeconds;
    clock.realtime += realSeconds;
}

// Also puts the time scale back to 1 and the target frame rate to -1.
void detail::Reset() { State() = Clock{}; }

} // namespace Engine::Time
