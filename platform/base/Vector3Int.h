#pragma once
// A point or step on an integer grid with a third coordinate, which grid code mostly keeps at 0.

#include <string>

#include "platform/base/Vector2Int.h"

namespace Engine {

struct Vector3Int {
    int x = 0, y = 0, z = 0;
    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr bool operator==(const Vector3Int&) const = default;
    constexpr Vector2Int XY() const { return {x, y}; }
    std::string ToString() const
    {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
    }
};

} // namespace Engine
