/*
 * Rotates by multiplying with 1 + sqrt(-3) or 1 - sqrt(-3), numbers of length 2 at plus or minus
 * 60 degrees, and then halving.
 */
#include "core/Helper/Triplex.h"

namespace CORE::Helper {

Triplex::Triplex(int new_r, int new_s) : R(new_r), S(new_s) {}

Triplex::Triplex(const Hex& hex) : R(hex.W + 2 * hex.X), S(hex.Y) {}

void Triplex::Multiply(int r2, int s2)
{
    // Both results need the old R and S, so neither is stored early.
    const int r = R * r2 - 3 * S * s2;
    const int s = S * r2 + R * s2;
    R = r;
    S = s;
}

void Triplex::Rotate60CCW()
{
    Multiply(1, 1);
    // Exact for valid positions: R and S of equal parity give even products.
    R /= 2;
    S /= 2;
}

void Triplex::Rotate60CW()
{
    Multiply(1, -1);
    R /= 2;
    S /= 2;
}

Hex Triplex::GetHex() const
{
    return Hex(_div(R, 2), S, _mod(R, 2));
}

int Triplex::_div(int a, unsigned b)
{
    const int divisor = static_cast<int>(b);
    const int quotient = a / divisor;
    // Plain division truncates: -3 / 2 is -1, corrected here to -2.
    return (a % divisor != 0 && a < 0) ? quotient - 1 : quotient;
}

int Triplex::_mod(int a, unsigned b)
{
    return a - static_cast<int>(b) * _div(a, b);
}

} // namespace CORE::Helper
