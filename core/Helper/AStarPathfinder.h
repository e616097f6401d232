#pragma once
// A* on a rectangular int map: map(x, y) == 0 is walkable, anything else blocks. Square grids step to
// four neighbours; hex grids (offset rows, odd rows shifted half a cell right) to six.
//
//   auto path = AStarPathfinder::Find(map, {0, 0, 0}, {5, 3, 0}, false);
//   if (path) for (Vector3Int cell : *path) ...   // start and target included, z always 0
//
// Open and closed are plain lists searched linearly and every expansion allocates its nodes, so it
// suits small maps. G counts expansions rather than steps, which makes the search greedy toward the
// most recently reached cells; paths are found but are not always the shortest.

#include <memory>
#include <optional>
#include <vector>

#include "core/Helper/PathfinderLocation.h"
#include "core/Int2DArray.h"
#include "platform/base/Vector3Int.h"

namespace CORE::Helper {

class AStarPathfinder {
public:
    // The cells from start to target, or nullopt when the target cannot be reached. The z of the
    // arguments is ignored; the start cell is taken as given, even when blocked or off the map.
    static std::optional<std::vector<Engine::Vector3Int>> Find(const Int2DArray& map, Engine::Vector3Int startLocation,
                                                               Engine::Vector3Int targetLocation, bool hex);

    // The walkable neighbours of (x, y) as new nodes with only X and Y set, in candidate order:
    // down, up, left, right in y, then on hex grids the two diagonal cells of the row's parity.
    static std::vector<std::shared_ptr<PathfinderLocation>> GetWalkableAdjacentSquares(int x, int y, const Int2DArray& map,
                                                                                      int sizeX, int sizeY, bool hex);

    // The Manhattan distance, on both grid kinds.
    static int ComputeHScore(int x, int y, int targetX, int targetY);
};

} // namespace CORE::Helper
