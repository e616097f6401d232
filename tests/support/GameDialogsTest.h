#pragma once
// Fixture for tests of the game scene's dialogs: a fresh player record, a phone-sized screen, a canvas
// holding the start and game-over dialogs as the game scene builds them, and helpers to reach their
// pieces by path and to step until something shows.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenes/GameSceneDialogs.h"
#include "app/scenes/SceneSetup.h"
#include "platform/objects/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "ui/GameOverDialog.h"
#include "ui/StartDialog.h"

namespace TestSupport {

class GameDialogsTest : public DataStoreTest {
protected:
    GameDialogsTest()
    {
        Engine::Screen::SetSize(1080, 1920);
        canvas = Engine::GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        GameSceneDialogs::BuildStartAndGameOverDialogs(*canvas, IndicatorsSettings());
    }

    static std::vector<IndicatorSettingsRef> IndicatorsSettings()
    {
        std::vector<IndicatorSettingsRef> settings;
        for (IndicatorType type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                                   IndicatorType::Military, IndicatorType::Science}) {
            auto entry = std::make_shared<IndicatorSettings>();
            SceneSetup::Configure(*entry, {.type = type, .startValue = 10});
            settings.push_back(std::move(entry));
        }
        return settings;
    }

    static std::string T(std::string_view term) { return Engine::Localization::Translate(term); }

    // The object at a '/'-separated path below the root.
    static Engine::GameObject& At(Engine::GameObject& root, std::string_view path)
    {
        Engine::GameObject* object = &root;
        while (!path.empty()) {
            const auto slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            Engine::Transform* child = object->transform().Find(name);
            if (!child)
                throw std::out_of_range("no object '" + std::string(name) + "' below '" + object->Name() + "'");
            object = &child->gameObject();
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return *object;
    }

    Engine::GameObject& StartRoot() { return At(*canvas, GameSceneDialogs::StartDialogName); }
    Engine::GameObject& GameOverRoot() { return At(*canvas, GameSceneDialogs::GameOverDialogName); }
    StartDialog& Start() { return *StartRoot().GetComponent<StartDialog>(); }
    GameOverDialog& GameOver() { return *GameOverRoot().GetComponent<GameOverDialog>(); }

    static Engine::RichText& Label(Engine::GameObject& root, std::string_view path)
    {
        return *At(root, path).GetComponent<Engine::RichText>();
    }
    static Engine::CanvasGroup& Group(Engine::GameObject& root, std::string_view path)
    {
        return *At(root, path).GetComponent<Engine::CanvasGroup>();
    }
    static Engine::Button& ButtonAt(Engine::GameObject& root, std::string_view path)
    {
        return *At(root, path).GetComponent<Engine::Button>();
    }

    // A pointer click at the centre of the object's rectangle, as a player would press it.
    static void ClickAt(Engine::GameObject& object)
    {
        const auto corners = Engine::RectOf(object).GetWorldCorners();
        Engine::EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    }

    // Steps frames until the condition holds; returns the number of frames stepped, or -1.
    int StepUntil(const std::function<bool()>& condition, int limit = 20000)
    {
        for (int frames = 0; frames <= limit; ++frames) {
            if (condition())
                return frames;
            driver.Step();
        }
        return -1;
    }

    Engine::GameObject* canvas = nullptr;
};

} // namespace TestSupport
