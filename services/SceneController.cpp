/*
 * Clears the interface before each scene change and leaves the load itself to the transition; a
 * restart is the same path with the active scene's name.
 */
#include "services/SceneController.h"

#include "core/UI/Dialog.h"
#include "core/UI/PopUpText.h"
#include "platform/scenes/SceneManager.h"
#include "platform/scenes/SceneTransition.h"
#include "platform/services/ProcessState.h"

namespace {
// Scenes set these; the next test fades as the game starts out.
const Engine::ProcessState::Registration registration{"SceneController", [] {
    // These repeat the initial values in the header, so a change there belongs here too.
    SceneController::Color = Engine::Color{0, 0, 0, 1};
    SceneController::FadeMultiplier = 2.0f;
}};
} // namespace

void SceneController::LoadScene(const std::string& sceneName)
{
    CORE::UI::Dialog::CloseAllDialogs();
    // A scene may have no pop-up object.
    if (CORE::UI::PopUpText* popUps = CORE::UI::PopUpText::Instance.Get())
        popUps->DestroyAll();
    Engine::SceneTransition::Fade(sceneName, Color, FadeMultiplier);
}

void SceneController::RestartScene() { LoadScene(GetActiveScene()); }

std::string SceneController::GetActiveScene() { return Engine::SceneManager::ActiveSceneName(); }
