/*
 * Plays a first launch headless, from the policy dialog through the start dialog to a card, then
 * switches the language to German in the settings and checks that the same card comes back
 * translated. The fixture sets up language, screen and scenes; the test moves between dialogs with
 * Press and ClickAt and advances frames through StepUntil. Dialogs are looked up by name at each
 * use because the language switch loads the scene again.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/scenes/GameSceneDialogs.h"
#include "app/scenes/LoadingScene.h"
#include "core/UI/Dialog.h"
#include "data/PlayerData.h"
#include "game/QuestionPanel.h"
#include "platform/objects/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "support/ScopedEnvironment.h"

using namespace Engine;
using CORE::UI::Dialog;

namespace {

class FirstLaunch : public TestSupport::DataStoreTest {
protected:
    // The terms are not accepted here, unlike in a fixture that skips the policy, so the loading
    // scene stops at its dialog.
    FirstLaunch()
    {
        environment.Set("LANGUAGE", "en_US");
        // Must follow the environment change, so that the language is read with LANGUAGE already
        // set.
        Localization::Reload();
        Screen::SetSize(1080, 1920);
        LoadingScene::Register();
        GameSceneDialogs::RegisterGameSceneWithDialogs();
    }
    ~FirstLaunch() override { Localization::Reload(); }

    static Dialog* Named(const std::string& name)
    {
        for (Dialog* dialog : Dialog::Dialogs())
            if (dialog->DialogName() == name)
                return dialog;
        return nullptr;
    }
    // False also while no such dialog exists, so it can be polled before a scene has built its
    // dialogs.
    bool IsOpen(const std::string& name)
    {
        Dialog* dialog = Named(name);
        return dialog && dialog->IsOpened();
    }

    // Walks one name per round and gives null at the first missing one. For "Panel/Buttons" (13
    // characters) the slash at 5 yields "Panel", then the clamped end at 13 yields "Buttons", and
    // from = 14 ends the loop.
    static GameObject* Below(GameObject& root, const std::string& path)
    {
        GameObject* object = &root;
        std::size_t from = 0;
        while (object && from <= path.size()) {
            const std::size_t slash = std::min(path.find('/', from), path.size());
            Transform* child = object->transform().Find(path.substr(from, slash - from));
            object = child ? &child->gameObject() : nullptr;
            from = slash + 1;
        }
        return object;
    }
    static void ClickAt(GameObject& object)
    {
        // Corners 0 and 2 are diagonal, so their mean is the centre: (100, 200) and (300, 260)
        // give a click at (200, 230).
        const auto corners = RectOf(object).GetWorldCorners();
        EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    }
    // Waits for the dialog's opening to settle, then presses its button.
    void Press(const std::string& dialog, const std::string& button)
    {
        driver.Steps(40);
        GameObject* object = Below(Named(dialog)->gameObject(), "Panel/" + button);
        ASSERT_NE(object, nullptr) << button;
        ClickAt(*object);
    }

    // Checks before stepping, so a condition that already holds costs no frame.
    bool StepUntil(const std::function<bool()>& condition, int limit = 20000)
    {
        for (int frame = 0; frame <= limit; ++frame) {
            if (condition())
                return true;
            driver.Step();
        }
        return false;
    }

    // Waits for the start dialog's buttons, presses start, and waits for the day's card to be typed out.
    const Question* StartAndShowCard()
    {
        // The start dialog must already exist, since its object is fetched before IsOpen is asked.
        EXPECT_TRUE(StepUntil([&] {
            GameObject* buttons = Below(Named(GameSceneDialogs::StartDialogName)->gameObject(), "Panel/Buttons");
            return IsOpen(GameSceneDialogs::StartDialogName) && buttons && buttons->GetComponent<CanvasGroup>()->Alpha() >= 1;
        }));
        Press(GameSceneDialogs::StartDialogName, "Buttons/Start");
        // Ends once the panel holds a question; the test waits for the visible text separately
        // with Shows.
        EXPECT_TRUE(StepUntil([&] {
            QuestionPanel* card = FindObjectOfType<QuestionPanel>();
            return card && card->CurrentQuestion();
        }));
        return FindObjectOfType<QuestionPanel>()->CurrentQuestion();
    }

    // Whether some label of the scene shows the text.
    static bool Shows(const std::string& text)
    {
        for (RichText* label : GameObject::Find("Canvas")->GetComponentsInChildren<RichText>())
            if (label->GetText().find(text) != std::string::npos)
                return true;
        return false;
    }

    TestSupport::ScopedEnvironment environment;
};

TEST_F(FirstLaunch, PolicyAcceptGameSettingsAndASwitchToGermanShowTheCardInGerman)
{
    SceneManager::LoadScene(LoadingScene::Name);
    ASSERT_TRUE(StepUntil([&] { return IsOpen("PolicyDialog"); }, 600));
    // The game scene must not load before the policy is accepted.
    EXPECT_EQ(SceneManager::ActiveSceneName(), LoadingScene::Name);
    Press("PolicyDialog", "Accept");
    // Waits for the dialog as well as the scene, because StartAndShowCard dereferences it.
    ASSERT_TRUE(StepUntil([&] { return SceneManager::ActiveSceneName() == "GameScene" && Named(GameSceneDialogs::StartDialogName); }, 120));
    EXPECT_TRUE(PlayerData::AcceptNewTerms());

    const Question* english = StartAndShowCard();
    ASSERT_NE(english, nullptr);
    // Kept as a copy: the question object is the same after the switch, but its text then comes
    // out in German.
    const std::string englishText = english->GetQuestionText();
    EXPECT_TRUE(StepUntil([&] { return Shows(englishText); }, 6000));

    ClickAt(*GameObject::Find("Pause"));
    ASSERT_TRUE(IsOpen("SettingsDialog"));
    Press("SettingsDialog", "Language");
    ASSERT_TRUE(IsOpen("LocalizationDialog"));
    Press("LocalizationDialog", "German");
    EXPECT_EQ(PlayerData::Localization(), LocalizationType::DE);

    int loads = 0;
    // Subscribed after the press, so the test relies on the reload finishing in a later frame.
    ScopedConnection loaded = SceneManager::SceneLoaded().Subscribe([&](const std::string&) { ++loads; });
    ASSERT_TRUE(StepUntil([&] { return loads == 1; }, 300));
    loaded.Disconnect();

    const Question* german = StartAndShowCard();
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german, english); // the game in progress resumes on its card
    EXPECT_NE(german->GetQuestionText(), englishText);
    EXPECT_TRUE(StepUntil([&] { return Shows(german->GetQuestionText()); }, 6000));
    // The labels show answers translated and then upper-cased, so the expected text is built in
    // that order.
    for (const auto& [answer, values] : german->Answers())
        EXPECT_TRUE(Shows(Localization::ToUpper(Localization::Translate(answer)))) << answer;
    EXPECT_EQ(Localization::CurrentLanguage(), "DE");
}

} // namespace
