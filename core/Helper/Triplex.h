#pragma once
// A hex position as two integers: R, the horizontal position in half cells (twice the column plus the
// row's shift), and S, the row. It stands for the point (R / 2, S * sqrt(3) / 2) in cell widths, so
// valid positions have R and S of equal parity. Rotations about the origin in steps of 60 degrees
// stay in integers by treating a position as the number R + S * sqrt(-3).
//
//   Triplex position(Hex(2, 3, 1));
//   position.Rotate60CW();
//   Hex cell = position.GetHex();

#include "core/Helper/Hex.h"

namespace CORE::Helper {

class Triplex {
public:
    int R = 0;
    int S = 0;

    Triplex(int new_r, int new_s);
    explicit Triplex(const Hex& hex);
    Triplex(const Triplex& other) = default;
    Triplex& operator=(const Triplex& other) = default;

    void Rotate60CW();
    void Rotate60CCW();
    // The cell of this position; Triplex(GetHex()) gives back R and S.
    Hex GetHex() const;

    bool operator==(const Triplex&) const = default;

private:
    void Multiply(int r2, int s2);
    // Division rounding toward minus infinity, and the remainder that goes with it (0 … b - 1).
    static int _div(int a, unsigned b);
    static int _mod(int a, unsigned b);
};

} // namespace CORE::Helper
