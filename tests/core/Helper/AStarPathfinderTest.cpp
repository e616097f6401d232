/*
 * Runs the pathfinder on small maps drawn as text, on square and hex grids. Where a case names an
 * exact path the result must equal it; every path found is also walked cell by cell with Adjacent,
 * so maps with several good routes need no fixed answer. The later tests pin down what decides
 * between routes: the order of the candidates, how ties are broken, and the H and G scores.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/Helper/AStarPathfinder.h"

using CORE::Int2DArray;
using CORE::Helper::AStarPathfinder;
using Engine::Vector3Int;

namespace {

using Path = std::vector<Vector3Int>;

// Rows of text, top line y = 0, column x; '#' blocks a cell, anything else is walkable.
Int2DArray MapOf(const std::vector<std::string>& lines)
{
    // The width comes from the first line, so the other lines must be at least as long. An empty
    // list gives a map of 0 by 0 without reading lines[0].
    const int sizeY = static_cast<int>(lines.size());
    const int sizeX = sizeY ? static_cast<int>(lines[0].size()) : 0;
    Int2DArray map(sizeX, sizeY);
    for (int y = 0; y < sizeY; ++y)
        for (int x = 0; x < sizeX; ++x)
            map(x, y) = lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? 1 : 0;
    return map;
}

// Tells whether b is one step from a. Both grids allow the four straight steps; a hex grid adds
// two diagonals, one up and one down, that lie on the same side.
bool Adjacent(Vector3Int a, Vector3Int b, bool hex)
{
    const int dx = b.x - a.x, dy = b.y - a.y;
    if (std::abs(dx) + std::abs(dy) == 1)
        return true;
    if (!hex || std::abs(dy) != 1)
        return false;
    // The parity of the row being left picks the side: from (1, 1) the diagonals reach (2, 0) and
    // (2, 2), from (2, 2) they reach (1, 1) and (1, 3). The relation holds in both directions,
    // because a diagonal step changes the parity as well as the sign of dx.
    return a.y % 2 != 0 ? dx == 1 : dx == -1;
}

struct MapCase {
    const char* name;
    std::vector<std::string> map;
    Vector3Int start, target;
    bool hex;
    bool reachable;
    std::optional<Path> exactly; // where the path is the only sensible one
};

std::string PathText(const Path& path)
{
    std::string text;
    for (auto cell : path)
        text += cell.ToString();
    return text;
}

} // namespace

TEST(AStarPathfinder, FindsAWalkablePathOrNoneOnSmallMaps)
{
    const MapCase cases[] = {
        {"start is target", {"...", "..."}, {1, 1, 0}, {1, 1, 0}, false, true, Path{{1, 1, 0}}},
        {"straight corridor", {"...."}, {0, 0, 0}, {3, 0, 0}, false, true,
         Path{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"bent corridor", {"..#", "#..", "##."}, {0, 0, 0}, {2, 2, 0}, false, true,
         Path{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}}},
        {"round a wall", {".....", ".###.", "....."}, {0, 1, 0}, {4, 1, 0}, false, true, std::nullopt},
        {"maze", {".#...", ".#.#.", ".#.#.", "...#."}, {0, 0, 0}, {4, 0, 0}, false, true, std::nullopt},
        {"target walled in", {"..#.", "..#.", "..#."}, {0, 0, 0}, {3, 1, 0}, false, false, std::nullopt},
        {"target blocked", {"...", ".#."}, {0, 0, 0}, {1, 1, 0}, false, false, std::nullopt},
        {"target off the map", {"...", "..."}, {0, 0, 0}, {5, 0, 0}, false, false, std::nullopt},
        {"hex diagonal step", {"..", ".."}, {0, 0, 0}, {1, 1, 0}, true, true, std::nullopt},
        // An even row's diagonals lean left, so (0, 0) does not reach (1, 1).
        {"hex even row leans left", {".#", "#."}, {0, 0, 0}, {1, 1, 0}, true, false, std::nullopt},
        {"hex odd row diagonal", {"#.", ".#"}, {0, 1, 0}, {1, 0, 0}, true, true,
         Path{{0, 1, 0}, {1, 0, 0}}},
        {"square grid has no diagonal", {"#.", ".#"}, {0, 1, 0}, {1, 0, 0}, false, false, std::nullopt},
        {"hex round a wall", {"......", ".####.", "......", "......"}, {0, 1, 0}, {5, 1, 0}, true, true,
         std::nullopt},
    };
    for (const MapCase& c : cases) {
        // Adds the case's name to each failure below, as all maps share the same checks.
        SCOPED_TRACE(c.name);
        const Int2DArray map = MapOf(c.map);
        const auto path = AStarPathfinder::Find(map, c.start, c.target, c.hex);
        // A wrong verdict ends the whole test here, so later cases do not run; below this line a
        // path exists exactly when the case calls for one.
        ASSERT_EQ(path.has_value(), c.reachable);
        if (!path)
            continue;
        // An exact path is checked on top of the general rules below, not instead of them.
        if (c.exactly) {
            EXPECT_EQ(*path, *c.exactly) << PathText(*path);
        }
        ASSERT_FALSE(path->empty());
        EXPECT_EQ(path->front(), (Vector3Int{c.start.x, c.start.y, 0}));
        EXPECT_EQ(path->back(), (Vector3Int{c.target.x, c.target.y, 0}));
        for (std::size_t i = 0; i < path->size(); ++i) {
            const Vector3Int cell = (*path)[i];
            EXPECT_EQ(cell.z, 0);
            // The first cell has no predecessor, and it is not checked for being walkable, since
            // the search accepts a blocked start.
            if (i == 0)
                continue;
            EXPECT_TRUE(Adjacent((*path)[i - 1], cell, c.hex)) << PathText(*path);
            EXPECT_EQ(map(cell.x, cell.y), 0) << PathText(*path);
        }
    }
}

TEST(AStarPathfinder, IgnoresTheArgumentsZ)
{
    // The differing z values 7 and -3 neither prevent a match with the target nor show up in the
    // path, whose cells have z = 0.
    const auto path = AStarPathfinder::Find(MapOf({"..."}), {0, 0, 7}, {2, 0, -3}, false);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (Path{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
}

TEST(AStarPathfinder, TakesTheStartCellAsGivenEvenWhenBlocked)
{
    // The start is the blocked cell. Only cells to be entered are tested, so the path still begins
    // there.
    const auto path = AStarPathfinder::Find(MapOf({"#.."}), {0, 0, 0}, {2, 0, 0}, false);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (Path{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
}

TEST(AStarPathfinder, TiesGoToTheLastCandidateOfTheLatestExpansion)
{
    // Going from (1, 1) to (2, 2): the neighbours (1, 2) and (2, 1) tie on F = 1 + 1. (2, 1) is the last
    // candidate and so the front of the open list: the path turns there, not at (1, 2).
    const Int2DArray open = MapOf({"...", "...", "..."});
    EXPECT_EQ(*AStarPathfinder::Find(open, {1, 1, 0}, {2, 2, 0}, false),
              (Path{{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}));
}

TEST(AStarPathfinder, HexCandidatesFollowTheRowParity)
{
    struct Case {
        int x, y;
        std::vector<std::pair<int, int>> expected;
    };
    // The order is part of the contract, since it decides ties in the search: y - 1, y + 1, x - 1,
    // x + 1, then the diagonals at y + 1 and y - 1. Odd row 3 leans to x + 1, even row 2 to x - 1.
    const Case cases[] = {
        {2, 3, {{2, 2}, {2, 4}, {1, 3}, {3, 3}, {3, 4}, {3, 2}}},
        {2, 2, {{2, 1}, {2, 3}, {1, 2}, {3, 2}, {1, 3}, {1, 1}}},
    };
    // The cells start at 0, so all six neighbours of an inner cell are walkable.
    const Int2DArray map(6, 6);
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const auto& node : AStarPathfinder::GetWalkableAdjacentSquares(c.x, c.y, map, 6, 6, true)) {
            got.emplace_back(node->X, node->Y);
            // Candidates come back bare: scoring them and linking them to a parent is left to the
            // caller.
            EXPECT_EQ(node->F, 0);
            EXPECT_EQ(node->G, 0);
            EXPECT_EQ(node->H, 0);
            EXPECT_EQ(node->Parent, nullptr);
        }
        EXPECT_EQ(got, c.expected) << "cell (" << c.x << ", " << c.y << ")";
    }
}

TEST(AStarPathfinder, CandidatesStayOnTheMapAndOffBlockedCells)
{
    Int2DArray map(3, 3);
    map(1, 0) = 5; // any non-zero value blocks
    std::vector<std::pair<int, int>> got;
    for (const auto& node : AStarPathfinder::GetWalkableAdjacentSquares(0, 0, map, 3, 3, false))
        got.emplace_back(node->X, node->Y);
    // Of the four neighbours of (0, 0), two lie off the map and (1, 0) is blocked, which leaves
    // (0, 1).
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 1}}));
    got.clear();
    for (const auto& node : AStarPathfinder::GetWalkableAdjacentSquares(2, 2, map, 3, 3, true))
        got.emplace_back(node->X, node->Y);
    // Row 2 is even, so the diagonals lean left: (1, 1) is on the map and (1, 3) is not. Right and
    // down fall off the edge too.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {1, 1}}));
}

TEST(AStarPathfinder, HScoreIsTheManhattanDistance)
{
    EXPECT_EQ(AStarPathfinder::ComputeHScore(0, 0, 3, 4), 7);
    EXPECT_EQ(AStarPathfinder::ComputeHScore(3, 4, 0, 0), 7);
    // |1 - (-2)| + |1 - 5| = 3 + 4. The measure knows no diagonals: the single hex step from (0,
    // 1) to (1, 0) scores 2.
    EXPECT_EQ(AStarPathfinder::ComputeHScore(-2, 5, 1, 1), 7);
    EXPECT_EQ(AStarPathfinder::ComputeHScore(2, 2, 2, 2), 0);
}

TEST(AStarPathfinder, GCountsExpansionsSoAPathMayBeLongerThanTheShortest)
{
    // Every node first reached from the k-th expansion gets G = k, not its steps from the start: the
    // search here reaches the corner by a detour of 11 cells, where 9 would do.
    const Int2DArray map = MapOf({".....", ".....", ".....", "....#", "..#.."});
    const auto path = AStarPathfinder::Find(map, {0, 0, 0}, {4, 4, 0}, false);
    ASSERT_TRUE(path);
    // Fixes the detour itself, so a change to the scores or to the candidate order shows up here
    // even while the path remains valid.
    EXPECT_EQ(path->size(), 11u) << PathText(*path);
    for (std::size_t i = 1; i < path->size(); ++i)
        EXPECT_TRUE(Adjacent((*path)[i - 1], (*path)[i], false)) << PathText(*path);
}
