// Wall time of a whole headless game process, `quorvane --headless --frames 1`: start-up, one frame
// and the exit. Every headless test and scripted run pays it. Its anchor, measured first in the same
// run, is the floor of any start: `quorvane --help`, the same binary loading the same shared libraries
// and running the same static set-up, then printing its usage and leaving. x_floor is the headless
// start's wall time over the floor's (goal: at most 1.5). The counter cpu_ms is the process's own CPU
// time (user and system) per run. The game binary is the one built beside this benchmark. With a
// display (run the benchmark under `xvfb-run -a`), a windowed start of one frame is measured as well,
// which loads the desktop module and SDL. The largest piece of the game's own start, reading the
// shipped localization table, is measured on its own too.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/QuietRun.h"
#include "platform/text/Localization.h"

namespace {

namespace fs = std::filesystem;

fs::path GameBinary() { return fs::read_symlink("/proc/self/exe").parent_path() / "quorvane"; }

// Runs the game once with these options on the data folder; false when it could not start or did not
// exit with 0. The process's CPU time is added to `cpuSeconds`.
bool RunGameWith(const fs::path& binary, const fs::path& dataDir, std::vector<std::string> options, double& cpuSeconds)
{
    std::vector<std::string> arguments = {"--data-dir", dataDir.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const auto ran = QuietRun::Of(binary, arguments);
    if (!ran)
        return false;
    cpuSeconds += ran->cpuSeconds;
    return ran->exitedZero;
}

bool RunGame(const fs::path& binary, const fs::path& dataDir, bool headless, double& cpuSeconds)
{
    std::vector<std::string> options = {"--frames", "1"};
    if (headless)
        options.insert(options.begin(), "--headless");
    return RunGameWith(binary, dataDir, options, cpuSeconds);
}

// The floor's mean wall time per run in this process, once measured.
double& FloorSeconds()
{
    static double seconds = 0;
    return seconds;
}

void BM_StartFloorProcess(benchmark::State& state)
{
    const fs::path binary = GameBinary();
    const fs::path dataDir = fs::temp_directory_path() / ("quorvane-bench-floor-" + std::to_string(std::random_device{}()));
    fs::create_directories(dataDir);
    double cpuSeconds = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!RunGameWith(binary, dataDir, {"--help"}, cpuSeconds)) {
            state.SkipWithError(("the game binary at " + binary.string() + " did not exit with 0").c_str());
            break;
        }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    if (state.iterations() > 0)
        FloorSeconds() = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    std::error_code error;
    fs::remove_all(dataDir, error);
}
BENCHMARK(BM_StartFloorProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// arg 0: a data folder the game has used before (the usual case); 1: a fresh one each time.
void RunProcesses(benchmark::State& state, bool headless)
{
    const fs::path binary = GameBinary();
    if (!fs::exists(binary)) {
        state.SkipWithError(("no game binary at " + binary.string()).c_str());
        return;
    }
    if (!headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    const fs::path dataDir = fs::temp_directory_path() / ("quorvane-bench-startup-" + std::to_string(std::random_device{}()));
    const bool fresh = state.range(0) == 1;
    fs::create_directories(dataDir);
    double cpuSeconds = 0;
    if (!fresh && !RunGame(binary, dataDir, headless, cpuSeconds)) {
        state.SkipWithError("the game did not exit with 0");
        return;
    }
    cpuSeconds = 0;
    double seconds = 0;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            std::error_code error;
            fs::remove_all(dataDir, error);
            fs::create_directories(dataDir);
            state.ResumeTiming();
        }
        const auto started = std::chrono::steady_clock::now();
        if (!RunGame(binary, dataDir, headless, cpuSeconds)) {
            state.SkipWithError("the game did not exit with 0");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    if (headless && FloorSeconds() > 0 && state.iterations() > 0)
        state.counters["x_floor"] = seconds / static_cast<double>(state.iterations()) / FloorSeconds();
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    std::error_code error;
    fs::remove_all(dataDir, error);
}

void BM_HeadlessOneFrameProcess(benchmark::State& state) { RunProcesses(state, true); }
BENCHMARK(BM_HeadlessOneFrameProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_WindowedOneFrameProcess(benchmark::State& state) { RunProcesses(state, false); }
BENCHMARK(BM_WindowedOneFrameProcess)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The shipped table, read from its file into the terms, as the first translation of a run does.
void BM_LocalizationTableRead(benchmark::State& state)
{
    for (auto _ : state) {
        Engine::Localization::Reload();
        benchmark::DoNotOptimize(Engine::Localization::HasTerm("info"));
    }
}
BENCHMARK(BM_LocalizationTableRead)->Unit(benchmark::kMillisecond);

} // namespace
