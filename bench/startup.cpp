// Wall time of a whole headless game process, `quorvane --headless --frames 1`: start-up, one frame
// and the exit. Every headless test and scripted run pays it, so it should stay a few tens of
// milliseconds. The game binary is the one built beside this benchmark.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path GameBinary() { return fs::read_symlink("/proc/self/exe").parent_path() / "quorvane"; }

// Runs the game once on the data folder; false when it could not start or did not exit with 0.
bool RunGame(const fs::path& binary, const fs::path& dataDir)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(binary.c_str(), binary.c_str(), "--headless", "--frames", "1", "--data-dir", dataDir.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// arg 0: a data folder the game has used before (the usual case); 1: a fresh one each time.
void BM_HeadlessOneFrameProcess(benchmark::State& state)
{
    const fs::path binary = GameBinary();
    if (!fs::exists(binary)) {
        state.SkipWithError(("no game binary at " + binary.string()).c_str());
        return;
    }
    const fs::path dataDir = fs::temp_directory_path() / ("quorvane-bench-startup-" + std::to_string(std::random_device{}()));
    const bool fresh = state.range(0) == 1;
    fs::create_directories(dataDir);
    if (!fresh && !RunGame(binary, dataDir)) {
        state.SkipWithError("the game did not exit with 0");
        return;
    }
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            std::error_code error;
            fs::remove_all(dataDir, error);
            fs::create_directories(dataDir);
            state.ResumeTiming();
        }
        if (!RunGame(binary, dataDir)) {
            state.SkipWithError("the game did not exit with 0");
            break;
        }
    }
    std::error_code error;
    fs::remove_all(dataDir, error);
}
BENCHMARK(BM_HeadlessOneFrameProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
