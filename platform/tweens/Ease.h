#pragma once
// Easing curves: how far along its way a tween (or a keyframe segment) is at a fraction of its time.
// Each curve maps 0 to 0 and 1 to 1.

namespace Engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

// The eased fraction at time fraction t; t is clamped to 0 … 1.
float EaseValue(Ease ease, float t);

} // namespace Engine
