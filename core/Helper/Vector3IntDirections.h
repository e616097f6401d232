#pragma once
// The eight unit steps of a grid as Vector3Ints (z always 0). The lists run clockwise; each is
// built on first use and every caller gets the same list object.

#include <vector>

#include "platform/base/Vector3Int.h"

namespace CORE::Helper {

class Vector3IntDirections {
public:
    static constexpr Engine::Vector3Int Up{0, 1, 0};
    static constexpr Engine::Vector3Int Down{0, -1, 0};
    static constexpr Engine::Vector3Int Left{-1, 0, 0};
    static constexpr Engine::Vector3Int Right{1, 0, 0};
    static constexpr Engine::Vector3Int UpLeft{-1, 1, 0};
    static constexpr Engine::Vector3Int DownLeft{-1, -1, 0};
    static constexpr Engine::Vector3Int UpRight{1, 1, 0};
    static constexpr Engine::Vector3Int DownRight{1, -1, 0};

    // UpRight, DownRight, DownLeft, UpLeft.
    static const std::vector<Engine::Vector3Int>& Diagonal();
    // Up, Right, Down, Left.
    static const std::vector<Engine::Vector3Int>& Orthogonal();
    // Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft.
    static const std::vector<Engine::Vector3Int>& All();
};

} // namespace CORE::Helper
