#pragma once
// The boot sequence of the loading scene: the splash fades in over 2 s, the question bank and the
// long-lived services are set up, the first start is announced, the splash fades out over 1 s, and
// the game scene loads — at once, or once the player has accepted the terms in the policy dialog.

#include <vector>

#include "platform/events/Connection.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/scenes/Template.h"
#include "platform/ui/Image.h"

struct SceneSetup;

class LoadingController : public Engine::Component {
public:
    static constexpr const char* GameSceneName = "GameScene";
    static constexpr const char* PolicyDialogName = "PolicyDialog";

protected:
    void Start() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;

    Engine::Routine SignIn();
    Engine::Routine StartGame();
    Engine::Routine FadeIn();
    void OpenGameScene();
    void SetSplashAlpha(float alpha);

    Engine::Handle<Engine::Image> m_SplashImage;
    std::vector<Engine::TemplateRef> m_ServiceTemplates;
    // OpenGameScene, while the terms wait for acceptance.
    Engine::ScopedConnection termsAccepted;
};
