#pragma once
// The scene-fade transition: an overlay of one colour covers the screen with rising opacity, the
// scene loads once the overlay is opaque, and the overlay then fades away over the new scene.
//
//   SceneTransition::Fade("GameScene", Color(0, 0, 0, 1), 2.0f); // half a second each way
//
// The opacity moves by `multiplier` per second of real time, so a changed time scale does not hold
// a transition up. The overlay survives the load and catches the pointer while it is up, so nothing
// beneath it is pressed half-way through a transition. A request made while a transition runs is
// dropped, and so is one for a scene that is not registered; both are logged.

#include <string>

#include "platform/base/Math.h"

namespace Engine {

class SceneTransition {
public:
    // Whether the request was taken. The colour's own alpha is ignored: the overlay rises to opaque.
    static bool Fade(const std::string& sceneName, Color color, float multiplier);
    static bool IsRunning();
    // The overlay's opacity now; 0 while no transition runs.
    static float OverlayAlpha();

    // Drawn above every canvas of the game.
    static constexpr int SortingOrder = 30000;
};

} // namespace Engine
