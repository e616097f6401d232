// Everything the game makes subscribes through connections that go with their owner: a launch played
// for a while and then destroyed object by object (no world reset, which would hide a leftover) leaves
// every process-wide event with the handlers it had before.

#include <string>
#include <vector>

#include "ads/Module/AdManager.h"
#include "app/scenes/GameSceneDialogs.h"
#include "app/scenes/LoadingScene.h"
#include "control/KeyboardShortcuts.h"
#include "core/UI/CustomButton.h"
#include "data/PlayerData.h"
#include "game/GameController.h"
#include "hub/ActionController.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/text/Localization.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "support/TempAssetsDir.h"
#include "support/TwoCardBank.h"

using namespace Engine;
using Ads::Module::AdManager;

namespace {

// The defaulted equality compares event as a pointer, not as text, so compare only counts that
// both came from Counts(), where each name is one literal.
struct Count {
    const char* event;
    std::size_t handlers;
    bool operator==(const Count&) const = default;
};

// GoogleTest finds this by argument lookup, as it shares Count's namespace, so a failed comparison
// lists entries like "ActionController::Start: 2" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Count& count) { return out << count.event << ": " << count.handlers; }

// A snapshot in a fixed order, so two of them can be compared entry by entry. An event is watched
// only if it is listed here: add a new process-wide event to the list or its leftovers go
// unnoticed.
std::vector<Count> Counts()
{
// Name and count come from the same macro argument, so they cannot drift apart. For an event
// reached through a function, such as SceneManager::SceneLoaded(), the parentheses become part of
// the name.
#define QUORVANE_COUNT(event) Count{#event, event.HandlerCount()}
    return {QUORVANE_COUNT(ActionController::Start),
            QUORVANE_COUNT(ActionController::End),
            QUORVANE_COUNT(ActionController::OpenPolicyDialog),
            QUORVANE_COUNT(ActionController::UpdateTermsDialogAcceptClicked),
            QUORVANE_COUNT(ActionController::OpenMenuDialog),
            QUORVANE_COUNT(ActionController::OpenGameOverDialog),
            QUORVANE_COUNT(ActionController::OpenStartDialog),
            QUORVANE_COUNT(ActionController::HighscoreSubmit),
            QUORVANE_COUNT(ActionController::MenuClick),
            QUORVANE_COUNT(ActionController::ChangeSoundsState),
            QUORVANE_COUNT(ActionController::ChangeMusicState),
            QUORVANE_COUNT(ActionController::ChangeIndicatorNumbersState),
            QUORVANE_COUNT(ActionController::BannerIsReadyToShow),
            QUORVANE_COUNT(ActionController::OnAdShownEvent),
            QUORVANE_COUNT(ActionController::OnAdClickEvent),
            QUORVANE_COUNT(ActionController::LanguageChanged),
            QUORVANE_COUNT(ActionController::AnswerButtonPressed),
            QUORVANE_COUNT(ActionController::AnswerPreviewShown),
            QUORVANE_COUNT(ActionController::AnswerPreviewHidden),
            QUORVANE_COUNT(ActionController::DaysChanged),
            QUORVANE_COUNT(ActionController::GameStart),
            QUORVANE_COUNT(ActionController::GameOver),
            QUORVANE_COUNT(ActionController::ReignEnded),
            QUORVANE_COUNT(ActionController::AchievementUnlocked),
            QUORVANE_COUNT(AdManager::Action_ShowRewardedVideo),
            QUORVANE_COUNT(AdManager::Action_VideoIsRewarded),
            QUORVANE_COUNT(AdManager::Action_VideoIsClosed),
            QUORVANE_COUNT(AdManager::Action_AdIsClosed),
            QUORVANE_COUNT(AdManager::OnAdRevenuePaid),
            QUORVANE_COUNT(CORE::UI::CustomButton::Action_ButtonClick),
            QUORVANE_COUNT(Localization::LanguageChanged()),
            QUORVANE_COUNT(SceneManager::SceneLoaded()),
            QUORVANE_COUNT(EventSystem::BackPressed()),
            QUORVANE_COUNT(EventSystem::SubmitPressed()),
            QUORVANE_COUNT(EventSystem::DigitPressed()),
            QUORVANE_COUNT(EventSystem::NavigatePressed())};
#undef QUORVANE_COUNT
}

using HubSubscriptions = TestSupport::DataStoreTest;

TEST_F(HubSubscriptions, ALaunchDestroyedObjectByObjectLeavesNoHandlerBehind)
{
    TestSupport::TempAssetsDir assets{TestSupport::TwoCardBank};
    Screen::SetSize(1080, 1920);
    PlayerData::SetAcceptNewTerms(true);
    // Taken before anything of the launch is registered. The last check asks for a return to these
    // numbers, not to zero, so handlers that the fixture may hold do not matter.
    const std::vector<Count> before = Counts();

    LoadingScene::Register();
    GameSceneDialogs::RegisterGameSceneWithDialogs({.startAtOnce = true});
    KeyboardShortcuts::Instance();
    SceneManager::LoadScene(LoadingScene::Name);
    // The steps after this need the running game, so a launch that has not reached it within the
    // limit of 600 ends the test here.
    ASSERT_TRUE(driver.RunUntil([] { return SceneManager::ActiveSceneName() == "GameScene"; }, 600));
    driver.Steps(180);
    ASSERT_NE(GameController::Instance().CurrentQuestion(), nullptr);
    // A setting and the language change while the game runs, so connections made in answer to such
    // changes are part of the final count too.
    PlayerData::SetIsIndicatorNumbersOn(true);
    Localization::SetLanguage("DE");
    driver.Steps(5);
    // Without this check a launch that connected nothing would pass the final comparison just as
    // well.
    ASSERT_NE(Counts(), before) << "the launch subscribed nothing: the test shows nothing";

    // The loop runs over a copy of the root list, so destroying an object cannot disturb the
    // iteration.
    for (GameObject* root : std::vector<GameObject*>(World::Roots()))
        Destroy(root);
    // One more frame runs before counting, so destruction put off until a frame's end is done by
    // then.
    driver.Step();
    EXPECT_EQ(Counts(), before);
    // The language is shared by the whole process; later tests would otherwise start in German.
    Localization::SetLanguage("EN");
}

} // namespace
