/*
 * Runs the boot as a chain of routines: Start launches SignIn, which launches StartGame once the
 * splash is fully in, and StartGame waits for FadeIn before it decides how to reach the game
 * scene. Both ways end in OpenGameScene, called directly or by the accept event. A failed question
 * bank, an empty template or an absent dialog is logged and the boot goes on.
 */
#include "services/LoadingController.h"

#include <exception>
#include <string>

#include "ads/Module/AdManager.h"
#include "services/VibrationController.h"
#include "core/UI/Dialog.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/scenes/SceneManager.h"
#include "platform/time/Time.h"

namespace {

constexpr float SignInSpeed = 0.5f; // the splash fades in over 2 s of frame time
constexpr float FadeOutSpeed = 1.0f; // and out over 1 s

bool HasDialog(const std::string& name)
{
    for (const CORE::UI::Dialog* dialog : CORE::UI::Dialog::Dialogs())
        if (dialog->DialogName() == name)
            return true;
    return false;
}

} // namespace

void LoadingController::Start() { StartRoutine(SignIn(), "SignIn"); }

void LoadingController::OnDestroy() { termsAccepted.Disconnect(); }

void LoadingController::SetSplashAlpha(float alpha)
{
    // White leaves the picture's own colours alone, so only the opacity changes; with no image the
    // fades still take their time.
    if (Engine::Image* splash = m_SplashImage.Get())
        splash->SetColor({1, 1, 1, alpha});
}

Engine::Routine LoadingController::SignIn()
{
    // Not clamped: the last value written is the last one that was at most 1.
    float alpha = 0;
    // With frames of 0.25 s alpha grows by 0.125: the eighth step gives 1, which is still written,
    // and the ninth gives 1.125 and ends the loop.
    for (;;) {
        SetSplashAlpha(alpha);
        co_await Engine::WaitForNextFrame();
        alpha += SignInSpeed * Engine::Time::DeltaTime();
        if (alpha > 1)
            break;
    }
    StartRoutine(StartGame(), "StartGame");
}

Engine::Routine LoadingController::StartGame()
{
    Engine::Time::SetTargetFrameRate(60);
    try {
        Balance::InitData();
    } catch (const std::exception& error) {
        // The game scene shows no card without a bank, but the services and the dialogs still work.
        Engine::Log::Error(std::string("LoadingController: the question bank could not be loaded: ") + error.what());
    }
    for (const Engine::TemplateRef& service : m_ServiceTemplates) {
        if (!service) {
            Engine::Log::Warning("LoadingController: an empty entry in the service templates is skipped");
            continue;
        }
        // The instances must outlive this scene, which the game scene replaces.
        Engine::DontDestroyOnLoad(service->Instantiate());
    }
    Ads::Module::AdManager::Instance();
    VibrationController::Instance();
    ActionController::Start(PlayerData::FirstStart());

    co_await FadeIn();

    if (PlayerData::AcceptNewTerms()) {
        OpenGameScene();
        co_return;
    }
    ActionController::OpenPolicyDialog();
    // Subscribed before the dialog opens, so no accept can be missed, and held in a member because
    // this routine ends while the player is still reading.
    termsAccepted = ActionController::UpdateTermsDialogAcceptClicked.Subscribe(this, &LoadingController::OpenGameScene);
    if (HasDialog(PolicyDialogName)) {
        CORE::UI::Dialog::OpenDialog(std::string(PolicyDialogName));
    } else {
        // Nobody could ever accept the terms, and the boot would wait for good.
        Engine::Log::Warning(std::string("LoadingController: the scene has no dialog named '") + PolicyDialogName +
                             "'; the terms can't be shown, opening the game scene");
        OpenGameScene();
    }
}

Engine::Routine LoadingController::FadeIn()
{
    float alpha = 1;
    for (;;) {
        SetSplashAlpha(alpha);
        co_await Engine::WaitForNextFrame();
        alpha -= FadeOutSpeed * Engine::Time::DeltaTime();
        // The last alpha written can stay above 0: frames of 0.3 s write 1, 0.7, 0.4 and 0.1, then
        // stop at -0.2.
        if (alpha < 0)
            break;
    }
}

void LoadingController::OpenGameScene()
{
    // Dropped first, so a second accept can't load the scene again.
    termsAccepted.Disconnect();
    Engine::SceneManager::LoadScene(GameSceneName);
}
