#include "services/SceneController.h"

#include "core/UI/Dialog.h"
#include "core/UI/PopUpText.h"
#include "platform/scenes/SceneManager.h"
#include "platform/scenes/SceneTransition.h"

void SceneController::LoadScene(const std::string& sceneName)
{
    CORE::UI::Dialog::CloseAllDialogs();
    if (CORE::UI::PopUpText* popUps = CORE::UI::PopUpText::Instance.Get())
        popUps->DestroyAll();
    Engine::SceneTransition::Fade(sceneName, Color, FadeMultiplier);
}

void SceneController::RestartScene() { LoadScene(GetActiveScene()); }

std::string SceneController::GetActiveScene() { return Engine::SceneManager::ActiveSceneName(); }
