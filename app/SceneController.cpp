#include "app/SceneController.h"

#include "core/UI/Dialog.h"
#include "core/UI/PopUpText.h"
#include "platform/SceneManager.h"
#include "platform/SceneTransition.h"

// Clears the dialogs and pop-up texts of the scene being left before the fade to the next one
// begins. A restart takes the same path with the active scene's own name.
void SceneController::LoadScene(const std::string& sceneName)
{
    CORE::UI::Dialog::CloseAllDialogs();
    if (CORE::UI::PopUpText* popUps = CORE::UI::PopUpText::Instance.Get())
        popUps->DestroyAll();
    Engine::SceneTransition::Fade(sceneName, Color, FadeMultiplier);
}

void SceneController::RestartScene() { LoadScene(GetActiveScene()); }

std::string SceneController::GetActiveScene() { return Engine::SceneManager::ActiveSceneName(); }
