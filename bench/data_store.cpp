// Cost of the preference store's typed values: every read deciphers one entry, every write ciphers
// one and saves the preferences to disk.

#include <benchmark/benchmark.h>

#include "bench/ScratchDataDir.h"

#include <filesystem>
#include <random>
#include <string>

#include "core/DataStore.h"
#include "platform/services/Paths.h"
#include "platform/services/Preferences.h"
#include "platform/objects/World.h"

namespace {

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
