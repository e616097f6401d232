// Frame cost of the engine core: per-frame hooks of many components, and many waiting routines.

#include <benchmark/benchmark.h>

#include "platform/objects/GameObject.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/objects/World.h"

using namespace Engine;

namespace {

struct Ticker : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

struct Waiter : Component {
    long resumed = 0;
    // Never finishes: each resume adds one to the counter of the object Loop was called on, then
    // waits again.
    Routine Loop()
    {
        for (;;) {
            co_await WaitForNextFrame();
            ++resumed;
        }
    }
};

void FrameOfComponentsWithUpdate(benchmark::State& state)
{
    World::Reset();
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        GameObject::Create("Ticker")->AddComponent<Ticker>();
    HeadlessDriver driver;
    // One step before the timed loop keeps first-frame work out of the measurement.
    driver.Step();
    for (auto _ : state)
        driver.Step();
    // An item is one component in one frame, so with 1000 components each pass adds 1000 items.
    state.SetItemsProcessed(state.iterations() * count);
    World::Reset();
}
BENCHMARK(FrameOfComponentsWithUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);

void FrameResumingWaitingRoutines(benchmark::State& state)
{
    World::Reset();
    const auto count = static_cast<int>(state.range(0));
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 100; ++i)
        waiters.push_back(GameObject::Create("Waiter")->AddComponent<Waiter>());
    // Routines are started round-robin: with a count of 10000, each of the 100 waiters starts 100.
    // Every body comes from waiters[0]->Loop(), so all of them increment that one object's
    // counter, and waiters[0] must outlive them all.
    for (int i = 0; i < count; ++i)
        waiters[static_cast<std::size_t>(i) % waiters.size()]->StartRoutine(waiters[0]->Loop());
    HeadlessDriver driver;
    driver.Step();
    for (auto _ : state)
        driver.Step();
    state.SetItemsProcessed(state.iterations() * count);
    World::Reset();
}
BENCHMARK(FrameResumingWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void CreateAndDestroyObject(benchmark::State& state)
{
    World::Reset();
    HeadlessDriver driver;
    // Creation, destruction and a full frame are timed together, so the result includes the cost
    // of stepping an otherwise unpopulated world.
    for (auto _ : state) {
        GameObject* object = GameObject::Create("Temp");
        object->AddComponent<Ticker>();
        Destroy(object);
        driver.Step();
    }
    World::Reset();
}
BENCHMARK(CreateAndDestroyObject)->Unit(benchmark::kMicrosecond);

} // namespace
