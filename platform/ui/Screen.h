#pragma once
// The size of the window (or of the headless screen) in pixels. Screen points have their origin at
// the bottom-left corner and y growing upwards, as the canvas does.

#include "platform/events/Event.h"
#include "platform/base/Math.h"

namespace Engine {

class Screen {
public:
    static int Width();
    static int Height();
    static Vector2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    // The headless screen is a portrait phone, 1080 × 1920, until a driver says otherwise.
    static void SetSize(int width, int height);
    static Event<>& SizeChanged();
};

} // namespace Engine
