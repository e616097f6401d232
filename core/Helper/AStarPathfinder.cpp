/*
 * Finds a path by repeatedly taking the open node with the lowest F, closing it and opening those
 * walkable neighbours that are in neither list. Each new node points to the one it was reached
 * from, so once the target is taken, the path is read back along the parents and reversed.
 */
#include "core/Helper/AStarPathfinder.h"

#include <algorithm>
#include <cstdlib>

namespace CORE::Helper {

namespace {

using Node = std::shared_ptr<PathfinderLocation>;

// Compares cells, not pointers, because each expansion makes new node objects even for cells
// already known.
bool Holds(const std::vector<Node>& list, int x, int y)
{
    return std::any_of(list.begin(), list.end(), [x, y](const Node& node) { return node->X == x && node->Y == y; });
}

} // namespace

int AStarPathfinder::ComputeHScore(int x, int y, int targetX, int targetY)
{
    // From (1, 1) to (4, 3) this gives 3 + 2 = 5. A diagonal hex step changes both x and y, so
    // there the estimate can exceed the real number of steps.
    return std::abs(targetX - x) + std::abs(targetY - y);
}

std::vector<std::shared_ptr<PathfinderLocation>> AStarPathfinder::GetWalkableAdjacentSquares(int x, int y,
                                                                                            const Int2DArray& map,
                                                                                            int sizeX, int sizeY, bool hex)
{
    struct Cell {
        int x, y;
    };
    std::vector<Cell> candidates{{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
    // The row's parity decides on which side the two extra cells lie: (2, 3) adds (3, 4) and (3,
    // 2), while (2, 2) adds (1, 3) and (1, 1).
    if (hex) {
        // C++'s % keeps the sign of y; a negative odd row counts as odd too.
        if (y % 2 != 0)
            candidates.insert(candidates.end(), {{x + 1, y + 1}, {x + 1, y - 1}});
        else
            candidates.insert(candidates.end(), {{x - 1, y + 1}, {x - 1, y - 1}});
    }
    std::vector<Node> walkable;
    for (const Cell& cell : candidates) {
        // The bounds are tested before the map is read, so sizeX and sizeY must not exceed the
        // map's own dimensions.
        if (cell.x < 0 || cell.x >= sizeX || cell.y < 0 || cell.y >= sizeY || map(cell.x, cell.y) != 0)
            continue;
        auto node = std::make_shared<PathfinderLocation>();
        node->X = cell.x;
        node->Y = cell.y;
        walkable.push_back(std::move(node));
    }
    return walkable;
}

std::optional<std::vector<Engine::Vector3Int>> AStarPathfinder::Find(const Int2DArray& map,
                                                                     Engine::Vector3Int startLocation,
                                                                     Engine::Vector3Int targetLocation, bool hex)
{
    const int sizeX = map.Rows();
    const int sizeY = map.Columns();
    auto start = std::make_shared<PathfinderLocation>();
    start->X = startLocation.x;
    start->Y = startLocation.y;

    std::vector<Node> open{start};
    std::vector<Node> closed;
    int g = 0;
    while (!open.empty()) {
        // Among equal F the first in the list wins, and new nodes go to the front, so ties favour
        // the node opened last.
        const auto lowest = std::min_element(open.begin(), open.end(),
                                             [](const Node& a, const Node& b) { return a->F < b->F; });
        // Copied before the erase, which invalidates `lowest`.
        Node current = *lowest;
        closed.push_back(current);
        open.erase(lowest);

        // Tested when a node is taken, so a start equal to the target gives a path of one cell.
        if (current->X == targetLocation.x && current->Y == targetLocation.y) {
            std::vector<Engine::Vector3Int> path;
            for (const PathfinderLocation* node = current.get(); node; node = node->Parent.get())
                path.emplace_back(node->X, node->Y, 0);
            std::reverse(path.begin(), path.end());
            return path;
        }

        auto neighbours = GetWalkableAdjacentSquares(current->X, current->Y, map, sizeX, sizeY, hex);
        ++g;
        for (Node& neighbour : neighbours) {
            if (Holds(closed, neighbour->X, neighbour->Y))
                continue;
            // A node already open keeps its scores: G only grows, so this visit never offers a lower F.
            if (Holds(open, neighbour->X, neighbour->Y))
                continue;
            neighbour->G = g;
            neighbour->H = ComputeHScore(neighbour->X, neighbour->Y, targetLocation.x, targetLocation.y);
            neighbour->F = neighbour->G + neighbour->H;
            neighbour->Parent = current;
            open.insert(open.begin(), std::move(neighbour));
        }
    }
    return std::nullopt;
}

} // namespace CORE::Helper
