#pragma once
// One sprite-frame animation of a FrameAnimator: its frames in order, the seconds each stays on screen
// and the colour the renderer takes while it plays.

#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/Texture.h"

namespace CORE {

struct FrameAnimation {
    std::string Name;
    std::vector<Engine::SpriteRef> Sprites;
    float TimeStep = 0;
    Engine::Color Color = Engine::Color::White();
};

} // namespace CORE
