/*
 * Adds, subtracts and compares pairs of whole numbers component by component, so equality is
 * exact, and writes a pair out as text, such as "(3, -1)".
 */
#pragma once
// A point or step on an integer grid.

#include <string>

namespace Engine {

struct Vector2Int {
    int x = 0, y = 0;
    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Vector2Int&) const = default;
    std::string ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};

} // namespace Engine
