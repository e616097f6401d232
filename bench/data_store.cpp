// Cost of the preference store's typed values: every read deciphers one entry, every write ciphers
// one and saves the preferences to disk.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/DataStore.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/World.h"

namespace {

// A fresh data directory for one benchmark, removed afterwards.
class ScratchDataDir {
public:
    ScratchDataDir()
    {
        path = std::filesystem::temp_directory_path() / ("quorvane-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
        Engine::Paths::SetDataDir(path);
        Engine::Preferences::ResetDefault();
        Engine::World::Reset();
    }
    ~ScratchDataDir()
    {
        Engine::World::Reset();
        Engine::Preferences::ResetDefault();
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }

private:
    std::filesystem::path path;
};

void DataStoreGetInt(benchmark::State& state)
{
    ScratchDataDir dataDir;
    auto& store = CORE::DataStore::Instance();
    store.SetInt("GamesCount", 1234);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetInt("GamesCount"));
}
BENCHMARK(DataStoreGetInt);

void DataStoreGetIntThroughInstance(benchmark::State& state)
{
    ScratchDataDir dataDir;
    CORE::DataStore::Instance().SetInt("GamesCount", 1234);
    for (auto _ : state)
        benchmark::DoNotOptimize(CORE::DataStore::Instance().GetInt("GamesCount"));
}
BENCHMARK(DataStoreGetIntThroughInstance);

void DataStoreSetInt(benchmark::State& state)
{
    ScratchDataDir dataDir;
    auto& store = CORE::DataStore::Instance();
    int value = 0;
    for (auto _ : state)
        store.SetInt("DaysPerGameCount", ++value);
}
BENCHMARK(DataStoreSetInt)->Unit(benchmark::kMicrosecond);

} // namespace
