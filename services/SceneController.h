#pragma once
// Scene switching after boot: closes every dialog and pop-up text, then hands the switch to the
// scene-fade transition (an overlay of Color rising to opaque, the load, the overlay fading away).
//
//   SceneController::LoadScene("GameScene"); // the language switch reloads the game this way

#include <string>

#include "platform/base/Math.h"

class SceneController {
public:
    SceneController() = delete;

    // The overlay's colour and the speed multiplier handed to the transition; nothing in the game
    // changes them.
    static inline Engine::Color Color{0, 0, 0, 1};
    static inline float FadeMultiplier = 2.0f;

    static void LoadScene(const std::string& sceneName);
    // LoadScene with the active scene's name.
    static void RestartScene();
    static std::string GetActiveScene();
};
