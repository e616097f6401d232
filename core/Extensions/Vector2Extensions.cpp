/*
 * Turns a 2D vector with the rotation matrix, converting to radians for std::sin and std::cos; (1,
 * 0) by 90 degrees gives about (0, 1).
 */
#include "core/Extensions/Vector2Extensions.h"

#include <cmath>
#include <numbers>

namespace CORE::Extensions::Vector2Extensions {

Engine::Vector2 Rotate(Engine::Vector2 v, float degrees)
{
    const float radians = degrees * (std::numbers::pi_v<float> / 180.0f);
    const float sin = std::sin(radians);
    const float cos = std::cos(radians);
    return {v.x * cos - v.y * sin, v.x * sin + v.y * cos};
}

} // namespace CORE::Extensions::Vector2Extensions
