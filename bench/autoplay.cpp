// The balance simulator's whole run: 26 start values of 10,000 games each, every day a counted draw
// from the shared pool (with its store reads and refills) and a random answer. Designers run this
// after every change to the bank, so it should stay within seconds.
//
// Beside it, the floor: the same algorithm written as one plain loop (the bank in a vector, the pool a
// vector of positions, the games count read once, the generator without its lock), which must print
// the same statistics lines byte for byte. The simulator's cost over the floor is what the game's
// structure (store, pool object, events, scene) adds.
//
// And the cost of one simulated question at 1, 4 and 16 copies of the shipped bank (the bank's loading
// taken out): a draw must not grow with the bank.

#include <benchmark/benchmark.h>

#include "bench/BankCopies.h"
#include "bench/ScratchDataDir.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>


#include "core/Pseudorandom.h"
#include "data/Balance.h"
#include "data/QuestionsStorage.h"
#include "platform/events/Connection.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/Preferences.h"
#include "platform/services/Random.h"
#include "platform/scenes/SceneManager.h"
#include "platform/objects/World.h"
#include "tools/AutoPlay.h"
#include "tools/AutoPlayStatistics.h"
#include "tools/AutoPlayScene.h"

namespace {

namespace fs = std::filesystem;

constexpr int Seed = 1;

// A plain number of nanoseconds (a rate counter would print it with a unit of its own).
double NanosecondsPer(double seconds, long long questions)
{
    return questions > 0 ? seconds * 1e9 / static_cast<double>(questions) : 0.0;
}

struct RunResult {
    std::string lines;
    long long questions = 0;
};

// One whole run of the simulator in its scene, as quorvane-balance --rules simulator makes it.
class SimulatorRun {
public:
    SimulatorRun()
    {
        results += AutoPlay::GameFinished().Subscribe([this](const AutoPlayGame& game) { result.questions += game.questionsCount; });
        results += AutoPlay::Finished().Subscribe([this](const std::string& text) { result.lines = text; });
    }
    SimulatorRun(const SimulatorRun&) = delete;
    SimulatorRun& operator=(const SimulatorRun&) = delete;

    // Untimed: a fresh world, pool, counter and generator, and the scene loaded.
    Engine::HeadlessDriver Prepare(int games)
    {
        result = {};
        Engine::World::Reset();
        QuestionsStorage::SetQuestions(std::nullopt);
        CORE::Pseudorandom::ResetCounter();
        Engine::Random::InitState(Seed);
        AutoPlayScene::Register(games);
        Engine::SceneManager::LoadScene(AutoPlayScene::Name);
        return Engine::HeadlessDriver{};
    }
    const RunResult& Result() const { return result; }

private:
    RunResult result;
    Engine::ScopedConnections results;
};

void BM_AutoPlayWholeRunOnTheShippedBank(benchmark::State& state)
{
    ScratchDataDir dataDir;
    Engine::CapturingLogSink log; // keeps the statistics lines off the benchmark's output
    const int games = static_cast<int>(state.range(0));
    SimulatorRun run;
    long long questions = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto driver = run.Prepare(games);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        driver.Step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        questions += run.Result().questions;
        if (run.Result().lines.empty())
            state.SkipWithError("the simulation did not finish");
    }
    state.counters["games"] = benchmark::Counter(26.0 * games * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
    state.counters["questions"] = benchmark::Counter(static_cast<double>(questions), benchmark::Counter::kIsRate);
    state.counters["ns_per_question"] = NanosecondsPer(seconds, questions);
}
BENCHMARK(BM_AutoPlayWholeRunOnTheShippedBank)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(3);

// ---- The floor ------------------------------------------------------------------------------------

struct FloorCard {
    int number = 0;
    std::vector<IndicatorsValues> answers;
};

// The hash of one key exactly as the game defines it, on a counter of its own.
int FloorHash(int number, int key, int& counter)
{
    ++counter;
    const double v = std::sqrt((std::sqrt(static_cast<double>(key) + 2.0) + counter) * 2.718281828459045);
    return static_cast<int>(CORE::Pseudorandom::DigitsAfterPoint(v) % static_cast<std::uint64_t>(number));
}

RunResult FloorRun(const std::vector<FloorCard>& bank, int games, int gamesCount)
{
    RunResult result;
    std::mt19937 random(static_cast<std::uint32_t>(Seed));
    int counter = 0;
    std::vector<int> pool;
    std::vector<int> lengths;
    lengths.reserve(static_cast<std::size_t>(games));
    for (int start = AutoPlay::FirstStartValue; start <= AutoPlay::LastStartValue; ++start) {
        lengths.clear();
        const int bound = 2 * start;
        for (int game = 0; game < games; ++game) {
            int values[5] = {start, start, start, start, start};
            int questions = 0;
            for (;;) {
                if (pool.empty())
                    for (int i = 0; i < static_cast<int>(bank.size()); ++i)
                        pool.push_back(i);
                const int index = FloorHash(static_cast<int>(pool.size()), gamesCount, counter);
                const FloorCard& card = bank[static_cast<std::size_t>(pool[static_cast<std::size_t>(index)])];
                pool.erase(pool.begin() + index);
                if (!card.answers.empty()) {
                    std::uniform_int_distribution<int> pick(0, static_cast<int>(card.answers.size()) - 1);
                    const IndicatorsValues& answer = card.answers[static_cast<std::size_t>(pick(random))];
                    values[0] += answer.crime;
                    values[1] += answer.military;
                    values[2] += answer.finance;
                    values[3] += answer.science;
                    values[4] += answer.authority;
                }
                ++questions;
                bool ended = false;
                for (int& value : values) {
                    value = std::min(value, bound);
                    ended = ended || value < 1;
                }
                if (ended || questions >= AutoPlay::MaxQuestionsPerGame)
                    break;
            }
            lengths.push_back(questions);
            result.questions += questions;
        }
        result.lines += AutoPlayStatistics::Line(start, lengths, games);
    }
    return result;
}

void BM_FloorWholeRunOnTheShippedBank(benchmark::State& state)
{
    ScratchDataDir dataDir;
    Engine::CapturingLogSink log;
    Balance::InitData();
    std::vector<FloorCard> bank;
    for (const auto& [number, question] : QuestionsStorage::AllQuestions()) {
        FloorCard card{number, {}};
        for (const auto& answer : question->Answers())
            card.answers.push_back(answer.second);
        bank.push_back(std::move(card));
    }
    const int games = static_cast<int>(state.range(0));
    RunResult floor;
    double seconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        floor = FloorRun(bank, games, 0); // a fresh installation has finished no game
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    // The floor only counts if it computes what the simulator does.
    SimulatorRun run;
    auto driver = run.Prepare(games);
    driver.Step();
    if (floor.lines != run.Result().lines)
        state.SkipWithError("the floor's statistics lines differ from the simulator's");
    state.counters["ns_per_question"] =
        NanosecondsPer(seconds, floor.questions * static_cast<long long>(state.iterations()));
}
BENCHMARK(BM_FloorWholeRunOnTheShippedBank)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(3);

// ---- Bank size ------------------------------------------------------------------------------------

void BM_AutoPlayQuestionAtBankSize(benchmark::State& state)
{
    ScratchDataDir dataDir;
    Engine::CapturingLogSink log;
    const fs::path shippedAssets = Engine::Paths::AssetsDir();
    const std::string shipped = BankCopies::ShippedText();
    // The simulator loads its bank from the assets, so the generated bank goes into a copy of the
    // assets (links to everything else) of its own.
    const fs::path assets = dataDir.Path() / "assets";
    fs::create_directories(assets / "resources");
    for (const auto& entry : fs::directory_iterator(shippedAssets))
        if (entry.path().filename() != "resources")
            fs::create_symlink(fs::absolute(entry.path()), assets / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(shippedAssets / "resources"))
        if (entry.path().filename() != "state_questions.json")
            fs::create_symlink(fs::absolute(entry.path()), assets / "resources" / entry.path().filename());
    std::ofstream(assets / "resources" / "state_questions.json", std::ios::binary)
        << BankCopies::Of(shipped, static_cast<int>(state.range(0)));
    Engine::Paths::SetAssetsDir(assets);

    // The run loads its bank first, which at thousands of cards takes tens of milliseconds: that is
    // timed on its own just before and taken out, so that only the questions count.
    SimulatorRun run;
    long long questions = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto driver = run.Prepare(10000);
        using Clock = std::chrono::steady_clock;
        const auto loadStarted = Clock::now();
        Balance::InitData();
        const auto loaded = Clock::now();
        driver.Step();
        const std::chrono::duration<double> played = Clock::now() - loaded;
        const std::chrono::duration<double> load = loaded - loadStarted;
        const double iteration = std::max(played - load, std::chrono::duration<double>(0)).count();
        state.SetIterationTime(iteration);
        seconds += iteration;
        questions += run.Result().questions;
    }
    Engine::Paths::SetAssetsDir(shippedAssets);
    if (run.Result().lines.empty()) {
        const auto lines = log.Texts();
        state.SkipWithError(("the simulation did not finish: " + (lines.empty() ? std::string() : lines.back())).c_str());
    }
    state.counters["ns_per_question"] = NanosecondsPer(seconds, questions);
}
// Copies of the shipped bank: 1, 4 and 16 times its cards.
BENCHMARK(BM_AutoPlayQuestionAtBankSize)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();

} // namespace
