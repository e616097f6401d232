/*
 * Plants an object that outlives scene changes, waits for the game scene to settle, then opens the
 * chronicle dialog and turns it to the requested page. The waiting happens in per-frame updates
 * that count the frames spent in the loaded scene.
 */
#include "control/ChronicleAtStart.h"

#include "services/LoadingController.h"
#include "core/UI/Dialog.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/Log.h"
#include "ui/ChronicleDialog.h"

namespace {
// The scene's dialogs register and its start dialog opens on the first frames; the chronicle goes above.
constexpr int FramesBeforeOpening = 2;
} // namespace

void ChronicleAtStart::Install(const std::string& page)
{
    Engine::GameObject* object = Engine::GameObject::Create("ChronicleAtStart");
    Engine::DontDestroyOnLoad(object);
    object->AddComponent<ChronicleAtStart>()->page = page;
}

void ChronicleAtStart::Update()
{
    if (Engine::SceneManager::ActiveSceneName() != LoadingController::GameSceneName || Engine::SceneManager::IsLoadPending()) {
        framesInGameScene = 0;
        return;
    }
    // The first settled frame counts 1 and returns; the second reaches 2 and goes on.
    if (++framesInGameScene < FramesBeforeOpening)
        return;
    for (CORE::UI::Dialog* dialog : CORE::UI::Dialog::Dialogs())
        if (auto* chronicle = dynamic_cast<ChronicleDialog*>(dialog)) {
            Engine::Log::Info("ChronicleAtStart: opening the chronicle on its " + page);
            chronicle->OpenDialog();
            // Text other than "endings" and "achievements" lands on the reigns page.
            chronicle->ShowPage(page == "endings"        ? ChronicleDialog::Page::Endings
                                : page == "achievements" ? ChronicleDialog::Page::Achievements
                                                         : ChronicleDialog::Page::Reigns);
            break;
        }
    // Reached whether or not a chronicle was found, so the search runs once.
    Engine::Destroy(&gameObject());
}
