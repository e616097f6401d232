// The balance simulator's whole run on the shipped question bank: 26 start values of 10,000 games
// each, every day a counted draw from the shared pool (with its store reads and refills) and a random
// answer. Designers run this after every change to the bank, so it should stay within seconds.

#include <benchmark/benchmark.h>

#include "bench/ScratchDataDir.h"

#include <filesystem>
#include <random>
#include <string>

#include "core/Pseudorandom.h"
#include "data/QuestionsStorage.h"
#include "platform/time/HeadlessDriver.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/Preferences.h"
#include "platform/services/Random.h"
#include "platform/scenes/SceneManager.h"
#include "platform/objects/World.h"
#include "tools/AutoPlay.h"
#include "tools/AutoPlayScene.h"

namespace {

void BM_AutoPlayWholeRunOnTheShippedBank(benchmark::State& state)
{
    ScratchDataDir dataDir;
    Engine::CapturingLogSink log; // keeps the statistics lines off the benchmark's output
    const int games = static_cast<int>(state.range(0));
    long long questions = 0;
    const int token = 0;
    int finished = 0;
    AutoPlay::GameFinished().Subscribe(&token, [&questions](const AutoPlayGame& game) { questions += game.questionsCount; });
    AutoPlay::Finished().Subscribe(&token, [&finished](const std::string&) { ++finished; });
    for (auto _ : state) {
        state.PauseTiming();
        Engine::World::Reset();
        QuestionsStorage::SetQuestions(std::nullopt);
        CORE::Pseudorandom::ResetCounter();
        Engine::Random::InitState(1);
        AutoPlayScene::Register(games);
        Engine::SceneManager::LoadScene(AutoPlayScene::Name);
        Engine::HeadlessDriver driver;
        state.ResumeTiming();
        driver.Step();
    }
    AutoPlay::GameFinished().Unsubscribe(&token);
    AutoPlay::Finished().Unsubscribe(&token);
    if (finished != static_cast<int>(state.iterations()))
        state.SkipWithError("the simulation did not finish");
    state.counters["games"] = benchmark::Counter(26.0 * games * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
    state.counters["questions"] = benchmark::Counter(static_cast<double>(questions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoPlayWholeRunOnTheShippedBank)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
