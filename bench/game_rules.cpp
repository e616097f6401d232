// The designers' default mode, quorvane-balance --rules game, at 1, 4 and 16 times the shipped bank:
// 10,000 games per player model, each day a counted draw from the shared pool and an answer by the
// model, every game added to its model's report.
//
// BM_GameRulesQuestionAtBankSize times the playing and counting alone (the bank's loading is not
// in it) and gives ns_per_question; its anchor is the shipped bank's case of the same run, and
// x_shipped is the case's cost over it (goal: at most 1.3 at 16 times).
//
// BM_GameRulesProgramAtBankSize runs the program itself, report and charts included, and gives its
// peak memory (peak_mb, the child's largest resident set; goal: under 100 MB at 16 times) beside the
// shipped bank's in the same run.

#include <benchmark/benchmark.h>

#include "bench/BankCopies.h"
#include "bench/QuietRun.h"
#include "bench/ScratchDataDir.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/QuestionsStorage.h"
#include "platform/services/Log.h"
#include "tools/GameRulesPlay.h"
#include "tools/GameRulesReport.h"

namespace {

namespace fs = std::filesystem;

constexpr int GamesPerModel = 10000;
constexpr unsigned Seed = 1;

// The shipped bank's figures of this run, the anchors of the larger banks' cases.
std::map<std::string, double>& Anchors()
{
    static std::map<std::string, double> anchors;
    return anchors;
}

void SetAgainstAnchor(benchmark::State& state, const std::string& name, int copies, double value)
{
    if (copies == 1)
        Anchors()[name] = value;
    else if (const auto anchor = Anchors().find(name); anchor != Anchors().end() && anchor->second > 0)
        state.counters["x_shipped"] = value / anchor->second;
}

void BM_GameRulesQuestionAtBankSize(benchmark::State& state)
{
    ScratchDataDir dataDir;
    Engine::CapturingLogSink log;
    const int copies = static_cast<int>(state.range(0));
    QuestionsStorage::SetAllQuestions(Balance::Parse(BankCopies::Of(BankCopies::ShippedText(), copies)));
    const auto cards = static_cast<double>(QuestionsStorage::AllQuestions().Size());
    const auto rules = GameRulesPlay::FromGame();
    long long questions = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        for (PlayerModel model : {PlayerModel::Random, PlayerModel::Thoughtful}) {
            GameRulesReport report(model);
            GameRulesPlay play(rules, model, Seed);
            play.StartFreshInstallation();
            for (int game = 0; game < GamesPerModel; ++game) {
                const auto played = play.PlayGame();
                questions += static_cast<long long>(played.answered.size());
                report.Add(played);
            }
            benchmark::DoNotOptimize(report);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    QuestionsStorage::SetQuestions(std::nullopt);
    QuestionsStorage::SetAllQuestions({});
    const double nsPerQuestion = questions ? seconds * 1e9 / static_cast<double>(questions) : 0.0;
    state.counters["cards"] = cards;
    state.counters["ns_per_question"] = nsPerQuestion;
    state.counters["questions"] = static_cast<double>(questions) / static_cast<double>(state.iterations());
    SetAgainstAnchor(state, "ns_per_question", copies, nsPerQuestion);
}
BENCHMARK(BM_GameRulesQuestionAtBankSize)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

struct ProgramRun {
    bool ok = false;
    double seconds = 0;
    double peakMegabytes = 0;
};

ProgramRun RunBalance(const fs::path& bank, const fs::path& report)
{
    const fs::path binary = fs::read_symlink("/proc/self/exe").parent_path() / "quorvane-balance";
    const auto ran = QuietRun::Of(binary, {"--rules", "game", "--games", std::to_string(GamesPerModel), "--seed",
                                           std::to_string(Seed), "--bank", bank.string(), "--report", report.string()});
    if (!ran)
        return {};
    return {ran->exitedZero, ran->wallSeconds, ran->peakMegabytes};
}

void BM_GameRulesProgramAtBankSize(benchmark::State& state)
{
    ScratchDataDir dataDir;
    const int copies = static_cast<int>(state.range(0));
    const fs::path bank = dataDir.Path() / "bank.json";
    std::ofstream(bank, std::ios::binary) << BankCopies::Of(BankCopies::ShippedText(), copies);
    double peak = 0;
    for (auto _ : state) {
        const auto run = RunBalance(bank, dataDir.Path() / "report");
        if (!run.ok) {
            state.SkipWithError("quorvane-balance did not exit with 0 (is it built beside this benchmark?)");
            return;
        }
        peak = std::max(peak, run.peakMegabytes);
        state.SetIterationTime(run.seconds);
    }
    state.counters["peak_mb"] = peak;
    SetAgainstAnchor(state, "peak_mb", copies, peak);
}
BENCHMARK(BM_GameRulesProgramAtBankSize)
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

} // namespace
