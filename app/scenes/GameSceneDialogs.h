#pragma once
// The start and game-over dialogs of the game scene. Build them under the scene's canvas after
// everything else, so they are drawn (and take the pointer) above the indicators and the card.

#include <vector>

#include "app/scenes/GameScene.h"
#include "game/IndicatorSettings.h"

namespace Engine {
class GameObject;
}

namespace GameSceneDialogs {

inline constexpr const char* StartDialogName = "StartDialog";
inline constexpr const char* GameOverDialogName = "GameOverDialog";

// One start-dialog line per indicator setting, in the order given.
void BuildStartAndGameOverDialogs(Engine::GameObject& canvas, const std::vector<IndicatorSettingsRef>& indicators);

// Registers the game scene under its name with these dialogs added to its canvas, unless the scene
// already brings a start dialog of its own.
void RegisterGameSceneWithDialogs(GameSceneOptions options = {});

} // namespace GameSceneDialogs
