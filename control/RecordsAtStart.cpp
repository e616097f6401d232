/*
 * Waits on an object kept across scene loads until the game scene is active with no load pending,
 * then opens the records dialog by name and destroys its own object.
 */
#include "control/RecordsAtStart.h"

#include <string>

#include "services/LoadingController.h"
#include "core/UI/Dialog.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/Log.h"
#include "ui/RecordsDialog.h"

namespace {
// The scene's dialogs register and its start dialog opens on the first frames; the table goes above.
constexpr int FramesBeforeOpening = 2;
} // namespace

void RecordsAtStart::Install()
{
    Engine::GameObject* object = Engine::GameObject::Create("RecordsAtStart");
    Engine::DontDestroyOnLoad(object);
    object->AddComponent<RecordsAtStart>();
}

void RecordsAtStart::Update()
{
    // Leaving the scene or starting another load resets the count, so the frames waited are
    // consecutive ones in a loaded game scene.
    if (Engine::SceneManager::ActiveSceneName() != LoadingController::GameSceneName || Engine::SceneManager::IsLoadPending()) {
        framesInGameScene = 0;
        return;
    }
    if (++framesInGameScene < FramesBeforeOpening)
        return;
    Engine::Log::Info("RecordsAtStart: opening the records table");
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    Engine::Destroy(&gameObject());
}
