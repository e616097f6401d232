#pragma once

#include "platform/base/Math.h"

namespace CORE::Extensions::Vector2Extensions {

// The vector turned counter-clockwise by the angle in degrees.
Engine::Vector2 Rotate(Engine::Vector2 v, float degrees);

} // namespace CORE::Extensions::Vector2Extensions
