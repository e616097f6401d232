#pragma once
// The eight unit steps of a grid as Vector2Ints. The lists run clockwise; each is
// built on first use and every caller gets the same list object.

#include <vector>

#include "platform/base/Vector2Int.h"

namespace CORE::Helper {

class Vector2IntDirections {
public:
    static constexpr Engine::Vector2Int Up{0, 1};
    static constexpr Engine::Vector2Int Down{0, -1};
    static constexpr Engine::Vector2Int Left{-1, 0};
    static constexpr Engine::Vector2Int Right{1, 0};
    static constexpr Engine::Vector2Int UpLeft{-1, 1};
    static constexpr Engine::Vector2Int DownLeft{-1, -1};
    static constexpr Engine::Vector2Int UpRight{1, 1};
    static constexpr Engine::Vector2Int DownRight{1, -1};

    // UpRight, DownRight, DownLeft, UpLeft.
    static const std::vector<Engine::Vector2Int>& Diagonal();
    // Up, Right, Down, Left.
    static const std::vector<Engine::Vector2Int>& Orthogonal();
    // Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft.
    static const std::vector<Engine::Vector2Int>& All();
};

} // namespace CORE::Helper
