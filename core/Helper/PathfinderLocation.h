#pragma once
// One search node of the grid pathfinder: a cell, its scores and the node it was first reached from.

#include <memory>

namespace CORE::Helper {

struct PathfinderLocation {
    int X = 0;
    int Y = 0;
    int F = 0; // G + H
    int G = 0; // the number of expansions made before this node was first reached
    int H = 0; // estimate to the target
    std::shared_ptr<const PathfinderLocation> Parent;
};

} // namespace CORE::Helper
