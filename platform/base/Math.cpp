/*
 * Does the arithmetic for rotations, colours and 4x4 matrices. Matrices act on column vectors with
 * the translation in the fourth column, and in products of matrices or quaternions the right-hand
 * factor acts first. Euler and EulerAngles are a pair that must keep the same rotation order and
 * signs, and TRS relies on the quaternion product to turn its axes.
 */
#include "platform/base/Math.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

namespace Engine {
namespace {
constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float RadToDeg = 180.0f / std::numbers::pi_v<float>;

// The axis must have unit length. The angle is halved because rotating a vector multiplies by the
// quaternion on both sides; 90 degrees about x gives (0.707, 0, 0, 0.707).
Quaternion AxisAngle(float ax, float ay, float az, float radians)
{
    const float s = std::sin(radians / 2);
    return {ax * s, ay * s, az * s, std::cos(radians / 2)};
}
} // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees)
{
    const Quaternion qx = AxisAngle(1, 0, 0, xDegrees * DegToRad);
    const Quaternion qy = AxisAngle(0, 1, 0, yDegrees * DegToRad);
    const Quaternion qz = AxisAngle(0, 0, 1, zDegrees * DegToRad);
    return qy * qx * qz;
}

// Expects a unit quaternion. Rounding can push the sine of the x angle just past 1, where asin
// would give NaN, hence the clamp.
Vector3 Quaternion::EulerAngles() const
{
    // Inverse of Euler(): rotation order z, x, y.
    const float sinX = std::clamp(2 * (w * x - y * z), -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::abs(sinX) < 0.9999f) {
        ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    } else {
        // Within about 0.8 degrees of straight up or down, y and z turn about the same axis and
        // only their combination can be known. All of it goes to y: Euler(90, 30, 10) comes back
        // as about (90, 20, 0).
        ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        ez = 0;
    }
    auto wrap = [](float degrees) {
        // fmod keeps the sign, so -30 stays -30 here and becomes 330 below.
        degrees = std::fmod(degrees, 360.0f);
        return degrees < 0 ? degrees + 360.0f : degrees;
    };
    return {wrap(ex * RadToDeg), wrap(ey * RadToDeg), wrap(ez * RadToDeg)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const
{
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// The vector becomes a quaternion with w of 0, and the product's w is dropped. A unit quaternion
// keeps the vector's length.
Vector3 Quaternion::operator*(Vector3 v) const
{
    const Quaternion p{v.x, v.y, v.z, 0};
    const Quaternion r = *this * p * Inverse();
    return {r.x, r.y, r.z};
}

Color Color::Lerp(Color from, Color to, float t)
{
    t = Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Each column is a scaled axis after rotation, so a point is scaled, then rotated, then moved.
// With no rotation, scale 2 and translation (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s)
{
    Matrix4x4 r;
    const Vector3 cx = q * Vector3(s.x, 0, 0);
    const Vector3 cy = q * Vector3(0, s.y, 0);
    const Vector3 cz = q * Vector3(0, 0, s.z);
    const Vector3 columns[3] = {cx, cy, cz};
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = columns[c].x;
        r.m[1][c] = columns[c].y;
        r.m[2][c] = columns[c].z;
        r.m[3][c] = 0;
    }
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    r.m[3][3] = 1;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[i][k] * o.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// Takes the point's w as 1 and ignores the bottom row, which suits matrices from TRS but not a
// perspective projection.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the fourth column, so a direction is turned and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const
{
    // General 4x4 inverse by Gauss-Jordan elimination; a singular matrix (a zero scale) gives zeros.
    double a[4][8];
    // The left half holds the matrix and the right half the identity; the row steps that turn the
    // left into the identity turn the right into the inverse.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j)
            a[i][j] = j < 4 ? m[i][j] : (j - 4 == i ? 1.0 : 0.0);
    for (int col = 0; col < 4; ++col) {
        // The largest entry left in the column becomes the pivot. A quarter turn about z has about
        // 0 in its first corner yet can be inverted once rows are swapped.
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::abs(a[row][col]) > std::abs(a[pivot][col]))
                pivot = row;
        if (std::abs(a[pivot][col]) < 1e-12) {
            Matrix4x4 zero;
            for (auto& row : zero.m)
                for (auto& value : row)
                    value = 0;
            return zero;
        }
        if (pivot != col)
            for (int j = 0; j < 8; ++j)
                std::swap(a[pivot][j], a[col][j]);
        // Copied first, because the loop overwrites this entry with 1 and would divide the rest by
        // that; the factor below is copied for the same reason.
        const double scale = a[col][col];
        for (int j = 0; j < 8; ++j)
            a[col][j] /= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == col)
                continue;
            const double factor = a[row][col];
            for (int j = 0; j < 8; ++j)
                a[row][j] -= factor * a[col][j];
        }
    }
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = static_cast<float>(a[i][j + 4]);
    return r;
}

float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
// The tolerance is one millionth of the larger magnitude, but at least 1e-6: near 1000 it is
// 0.001, near 0 it stays 1e-6. NaN equals nothing.
bool Approximately(float a, float b)
{
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

// Very large components can exceed the buffer; the text is then cut at 95 characters.
std::string ToString(Vector3 v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}

} // namespace Engine
