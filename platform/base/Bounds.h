#pragma once
// An axis-aligned box given by its centre and its half-size (extents).

#include "platform/base/Math.h"

namespace Engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // From the centre and the full size, as boxes are usually described.
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr bool operator==(const Bounds&) const = default;
};

} // namespace Engine
