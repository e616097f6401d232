// Cost of the grid pathfinder on a 64 x 64 map: corner to corner through scattered obstacles and a few
// walls with gaps, on the square and the hex grid, and a search for a walled-in target that expands
// every reachable cell before it gives up.

#include <benchmark/benchmark.h>

#include <random>

#include "core/Helper/AStarPathfinder.h"

namespace {

using CORE::Int2DArray;
using CORE::Helper::AStarPathfinder;

constexpr int Size = 64;

// About one cell in five blocked at random (fixed seed), plus three long walls with one gap each;
// the corners and the lanes through the gaps stay open.
Int2DArray ObstacleMap()
{
    Int2DArray map(Size, Size);
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int x = 0; x < Size; ++x)
        for (int y = 0; y < Size; ++y)
            map(x, y) = percent(random) < 20 ? 1 : 0;
    for (int wall : {16, 32, 48}) {
        const int gap = wall == 32 ? 2 : Size - 3;
        for (int y = 0; y < Size; ++y)
            map(wall, y) = y == gap ? 0 : 1;
        // A short open lane through each gap, so random obstacles never close it.
        for (int x = wall - 3; x <= wall + 3; ++x)
            map(x, gap) = 0;
    }
    for (int d = 0; d < 3; ++d)
        for (int e = 0; e < 3; ++e) {
            map(d, e) = 0;
            map(Size - 1 - d, Size - 1 - e) = 0;
        }
    return map;
}

void CornerToCorner(benchmark::State& state)
{
    const Int2DArray map = ObstacleMap();
    const bool hex = state.range(0) != 0;
    std::size_t length = 0;
    for (auto _ : state) {
        auto path = AStarPathfinder::Find(map, {0, 0, 0}, {Size - 1, Size - 1, 0}, hex);
        if (!path) {
            state.SkipWithError("the benchmark map has no path");
            return;
        }
        length = path->size();
        benchmark::DoNotOptimize(path);
    }
    state.counters["path_cells"] = static_cast<double>(length);
    state.SetLabel(hex ? "hex" : "square");
}
BENCHMARK(CornerToCorner)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void OpenMapCornerToCorner(benchmark::State& state)
{
    const Int2DArray map(Size, Size);
    for (auto _ : state)
        benchmark::DoNotOptimize(AStarPathfinder::Find(map, {0, 0, 0}, {Size - 1, Size - 1, 0}, false));
}
BENCHMARK(OpenMapCornerToCorner)->Unit(benchmark::kMillisecond);

void UnreachableTarget(benchmark::State& state)
{
    Int2DArray map = ObstacleMap();
    // The far corner walled in: the search runs out of open cells.
    map(Size - 2, Size - 1) = 1;
    map(Size - 1, Size - 2) = 1;
    map(Size - 2, Size - 2) = 1;
    for (auto _ : state) {
        auto path = AStarPathfinder::Find(map, {0, 0, 0}, {Size - 1, Size - 1, 0}, false);
        if (path) {
            state.SkipWithError("the walled-in corner was reached");
            return;
        }
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(UnreachableTarget)->Unit(benchmark::kMillisecond);

} // namespace
