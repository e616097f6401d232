// Wall time of a whole headless game process, `quorvane --headless --frames 1`: start-up, one frame
// and the exit. Every headless test and scripted run pays it; the goal is 20 ms at most. The counter
// cpu_ms is the process's own CPU time (user and system) per run. The game binary is the one built
// beside this benchmark. With a display (run the benchmark under `xvfb-run -a`), a windowed start of
// one frame is measured as well, which loads the desktop module and SDL. The largest piece of the
// game's own start, reading the shipped localization table, is measured on its own too.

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

#include "platform/text/Localization.h"

namespace {

namespace fs = std::filesystem;

fs::path GameBinary() { return fs::read_symlink("/proc/self/exe").parent_path() / "quorvane"; }

// Runs the game once on the data folder; false when it could not start or did not exit with 0. The
// process's CPU time is added to `cpuSeconds`.
bool RunGame(const fs::path& binary, const fs::path& dataDir, bool headless, double& cpuSeconds)
{
    std::vector<std::string> arguments = {binary.string(), "--frames", "1", "--data-dir", dataDir.string()};
    if (headless)
        arguments.insert(arguments.begin() + 1, "--headless");
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        return false;
    cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            std::error_code error;
            fs::remove_all(dataDir, error);
            fs::create_directories(dataDir);
            state.ResumeTiming();
        }
        if (!RunGame(binary, dataDir, headless, cpuSeconds)) {
            state.SkipWithError("the game did not exit with 0");
            break;
        }
    }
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
