#pragma once
// The game scene, "GameScene": the indicators along the top, the day counter and pause button, the
// question card in the middle with its pools, and the game controller.

#include <vector>

#include "game/IndicatorSettings.h"
#include "platform/scenes/Template.h"

namespace Engine {
class GameObject;
}

struct GameSceneOptions {
    // Start the game on the first frame, for running the day loop without a start dialog.
    bool startAtOnce = false;
    // Let the game answer its own cards.
    bool autoplay = false;
};

namespace GameScene {

inline constexpr const char* Name = "GameScene";

void Register(GameSceneOptions options = {});
// Builds the scene's objects into the active scene (the registered builder calls this).
void Build(const GameSceneOptions& options);

// The pieces, for tests and other scenes.
std::vector<IndicatorSettingsRef> IndicatorsSettings();
Engine::TemplateRef IndicatorTemplate();
Engine::TemplateRef CardTemplate();
Engine::TemplateRef OptionButtonTemplate();
Engine::TemplateRef StarTemplate();

} // namespace GameScene
