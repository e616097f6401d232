#pragma once
// The start and game-over dialogs of the game scene. Build them under the scene's canvas after
// everything else, so they are drawn (and take the pointer) above the indicators and the card.

#include <vector>

#include "game/IndicatorSettings.h"

namespace Engine {
class GameObject;
}

namespace GameSceneDialogs {

inline constexpr const char* StartDialogName = "StartDialog";
inline constexpr const char* GameOverDialogName = "GameOverDialog";

// One start-dialog line per indicator setting, in the order given.
void BuildStartAndGameOverDialogs(Engine::GameObject& canvas, const std::vector<IndicatorSettingsRef>& indicators);

} // namespace GameSceneDialogs
