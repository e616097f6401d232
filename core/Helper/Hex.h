#pragma once
// A cell of a hex grid in offset rows: its column, its row and the half-cell shift of that row
// (the row's parity, 0 or 1).

namespace CORE::Helper {

struct Hex {
    int X = 0;
    int Y = 0;
    int W = 0;

    constexpr Hex() = default;
    constexpr Hex(int x, int y, int w) : X(x), Y(y), W(w) {}
    constexpr bool operator==(const Hex&) const = default;
};

} // namespace CORE::Helper
