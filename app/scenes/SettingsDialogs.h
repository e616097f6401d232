#pragma once
// The settings menu, the language choice, the policy and the rate dialogs as the scenes hold them.
// Build them under the scene's canvas after everything else, so they are drawn (and take the
// pointer) above the game. Their texts are translated as they are built: the language switch reloads
// the game scene, which builds them again.

#include <memory>

namespace Engine {
class AnimatorController;
class GameObject;
} // namespace Engine

namespace SettingsDialogs {

// The come-out dialogs' animation: "Open" fades the dialog in while its panel grows to full size,
// "Close" fades it out and ends with the event "DialogClosed".
std::shared_ptr<Engine::AnimatorController> ComeOutController();

// The four dialogs of the game scene, unless the canvas already holds a settings dialog.
void BuildSettingsDialogs(Engine::GameObject& canvas);
// The policy dialog alone, for the loading scene, unless the canvas already holds one.
void BuildPolicyDialog(Engine::GameObject& canvas);

} // namespace SettingsDialogs
