/*
 * Applies a language choice in a fixed order: check, switch, announce, store, and reload if asked.
 */
#include "services/LocalizationController.h"

#include <string>

#include "services/SceneController.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/text/Localization.h"
#include "platform/services/Log.h"

void LocalizationController::ChangeLocalization(LocalizationType type, bool needToReload)
{
    // A negative value wraps to a huge index, so the one comparison below rejects it too.
    const auto index = static_cast<std::size_t>(static_cast<int>(type));
    if (index >= Engine::Localization::LanguageCodes.size()) {
        // Storing it would leave the record naming a language that no text exists for.
        Engine::Log::Warning("LocalizationController: no language has the value " + std::to_string(static_cast<int>(type)) +
                             "; the language stays as it is");
        return;
    }
    Engine::Localization::SetLanguage(Engine::Localization::LanguageCodes[index]);
    // Must precede the store: the event carries the new language and the previous one, which is
    // still read from the record.
    ActionController::LanguageChanged(type, PlayerData::Localization());
    PlayerData::SetLocalization(type);
    if (needToReload)
        SceneController::LoadScene(GameSceneName);
}
