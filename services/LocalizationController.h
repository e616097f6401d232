#pragma once
// Switches the interface language: the localization service, the event hub, the player record, and
// (normally) a reload of the game scene so that every label is built again in the new language.
//
//   LocalizationController::Instance().ChangeLocalization(LocalizationType::DE, true);

#include "core/MultiSceneSingletonGameObject.h"
#include "hub/LocalizationType.h"

class LocalizationController : public CORE::MultiSceneSingletonGameObject<LocalizationController> {
public:
    static constexpr const char* GameSceneName = "GameScene";

    // The current language is switched, announced and stored even when it is already the one chosen.
    void ChangeLocalization(LocalizationType type, bool needToReload);
};
