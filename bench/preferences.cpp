// The cost of the two operations the game performs most: saving one changed entry and reading one.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/services/Preferences.h"

namespace {

// Times writes and reads against a real store file in a temporary folder. Each benchmark makes the
// folder, opens a store in it, fills the store untimed and then repeats a single operation. The
// folder is declared before the store, so the store is destroyed first and its directory is
// removed afterwards.
class TempFolder {
public:
    TempFolder()
        : path(std::filesystem::temp_directory_path() / ("quorvane-bench-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code error;
        // The error_code overload reports a failure without throwing; an exception leaving a
        // destructor would end the process.
        std::filesystem::remove_all(path, error);
    }
    const std::filesystem::path path;
};

// A store the size of a played game's: a few dozen Base64 entries.
void Fill(Engine::Preferences& store)
{
    // The fill letter runs from A to Z and starts over, so entry 26 holds the same value as entry
    // 0.
    for (int index = 0; index < 50; ++index)
        store.SetString("c2V0dGluZw" + std::to_string(index) + "==", std::string(88, 'A' + index % 26) + "==");
    store.Save();
}

void SetStringAndSave(benchmark::State& state)
{
    TempFolder folder;
    Engine::Preferences store(folder.path / "preferences.sqlite");
    Fill(store);
    const std::string key = "UGxheWVyUmVjb3Jk";
    const std::string values[] = {std::string(120, 'Q') + "==", std::string(120, 'R') + "=="};
    std::size_t turn = 0;
    for (auto _ : state) {
        // The lowest bit of turn alternates the two values, so each save has a real change to
        // write.
        store.SetString(key, values[turn++ & 1]);
        if (!store.Save())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(SetStringAndSave)->Repetitions(5)->ReportAggregatesOnly(true);

void GetString(benchmark::State& state)
{
    TempFolder folder;
    Engine::Preferences store(folder.path / "preferences.sqlite");
    Fill(store);
    // Matches the key Fill builds for index 17, so the read finds an entry.
    const std::string key = "c2V0dGluZw17==";
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetString(key));
}
BENCHMARK(GetString)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
