/*
 * Registers a builder that puts a canvas, a label and the simulator together whenever the scene is
 * made.
 */
#include "tools/AutoPlayScene.h"

#include <string>

#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tools/AutoPlay.h"

void AutoPlayScene::Register(int gamesForPlay, int indicatorsStartValue)
{
    // Captured by value, since the builder can run after Register has returned.
    Engine::SceneManager::Register(std::string(Name), [gamesForPlay, indicatorsStartValue] {
        Engine::GameObject* canvas = Engine::GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::GameObject* simulator = Engine::GameObject::Create("AutoPlay", canvas->transform());
        Engine::RectOf(*simulator).SetSizeDelta({600, 120});
        // The label must sit on the simulator's own object, where AutoPlay::Start looks for its
        // Text.
        auto* label = simulator->AddComponent<Engine::Text>();
        label->SetFontSize(48);
        auto* autoPlay = simulator->AddComponent<AutoPlay>();
        autoPlay->m_GamesForPlay = gamesForPlay;
        autoPlay->m_IndicatorsStartValue = indicatorsStartValue;
    });
}
