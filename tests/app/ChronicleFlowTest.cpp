// The chronicle in the game as main builds it: reigns played to their endings in the real game scene
// show the ending on the game-over dialog, store it and unlock their achievements once; the chronicle
// opened from the start dialog by its key lists the reigns newest first with their decisions, the
// endings found and the silhouettes of the rest; a game killed around its game over counts the reign
// once.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/KeyboardShortcuts.h"
#include "app/scenes/GameSceneDialogs.h"
#include "app/scenes/LoadingScene.h"
#include "core/UI/Dialog.h"
#include "data/Chronicle.h"
#include "data/Ending.h"
#include "data/PlayerData.h"
#include "data/Ruler.h"
#include "hub/ActionController.h"
#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/text/Localization.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "support/DialogByName.h"
#include "support/KilledChild.h"
#include "support/TempAssetsDir.h"
#include "ui/AchievementNotice.h"
#include "ui/ChronicleDialog.h"
#include "ui/ChronicleEntry.h"
#include "ui/GameOverDialog.h"
#include "ui/StartDialog.h"

using namespace Engine;

namespace {

using Strings = std::vector<std::string>;

// Every answer raises crime by 5 of the Crime bar's 10: the second answer of a reign ends it, after one
// day. Hunting the Fox sets the mark that tells the Fox's ending.
constexpr const char* ChronicleBank = R"([
  {"1": {"question": {"en": "The Fox robs the tax wagons."},
         "answers": {"hunt_him": {"crime": 5, "set": ["fox_hunted"]}, "ignore_it": {"crime": 5}}}},
  {"2": {"question": {"en": "A quiet market day."},
         "answers": {"yes": {"crime": 5}, "no": {"crime": 5}}}}
])";

class ChronicleFlow : public TestSupport::DataStoreTest {
protected:
    ChronicleFlow()
    {
        assets.Write("resources/indicators.json", R"({"StartValue": 10})");
        Localization::SetLanguage("EN");
        Screen::SetSize(1080, 1920);
        connections += ActionController::AchievementUnlocked.Subscribe([this](std::string id) { unlocked.push_back(id); });
        PlayerData::SetAcceptNewTerms(true);
        LoadingScene::Register();
        GameSceneDialogs::RegisterGameSceneWithDialogs();
        KeyboardShortcuts::Instance();
        Launch();
    }

    void Launch()
    {
        SceneManager::LoadScene(LoadingScene::Name);
        EXPECT_TRUE(driver.RunUntil([] { return SceneManager::ActiveSceneName() == "GameScene"; }, 240));
        driver.Step();
    }

    template <class Kind> static Kind& Named(const std::string& name) { return TestSupport::DialogByName<Kind>(name); }
    static StartDialog& Start() { return Named<StartDialog>(GameSceneDialogs::StartDialogName); }
    static GameOverDialog& GameOver() { return Named<GameOverDialog>(GameSceneDialogs::GameOverDialogName); }
    static ChronicleDialog& Chronicle() { return Named<ChronicleDialog>(ChronicleDialog::Name); }
    static GameObject& Part(CORE::UI::Dialog& dialog, const char* path)
    {
        Transform* at = dialog.gameObject().transform().Find("Panel")->Find(path);
        if (!at)
            throw std::out_of_range(std::string("no '") + path + "'");
        return at->gameObject();
    }
    static std::string Text(CORE::UI::Dialog& dialog, const char* path)
    {
        return Part(dialog, path).GetComponent<RichText>()->GetText();
    }
    static std::string Text(GameObject& root, const char* path)
    {
        return root.transform().Find(path)->gameObject().GetComponent<RichText>()->GetText();
    }
    static std::string T(const std::string& term) { return Localization::Translate(term); }

    // Through the start dialog by keys, as the player would.
    void StartReign()
    {
        ASSERT_TRUE(driver.RunUntil([] { return Start().IsOpened(); }, 120));
        EventSystem::Submit();
        ASSERT_TRUE(driver.RunUntil([] { return Part(Start(), "Buttons").GetComponent<CanvasGroup>()->Interactable(); }, 60));
        EventSystem::Submit();
        ASSERT_FALSE(Start().IsOpened());
        driver.RunFor(0.8);
    }
    // Clicks the answer of this name on the card on screen.
    void Click(const std::string& answer)
    {
        QuestionPanel* card = GameController::Instance().CurrentQuestion();
        ASSERT_NE(card, nullptr);
        for (const auto& option : card->Options())
            if (OptionButton* button = option.Get(); button && button->Info().Name == answer) {
                const auto corners = RectOf(button->gameObject()).GetWorldCorners();
                EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
                return;
            }
        FAIL() << "no answer " << answer << " on card " << PlayerData::CurrentQuestionID();
    }
    // One answer on whichever card is shown: the Fox's card gets `fox`, the quiet day "yes".
    void AnswerDay(const std::string& fox)
    {
        Click(PlayerData::CurrentQuestionID() == 1 ? fox : "yes");
    }
    // A whole reign of two answers, to the game-over dialog's buttons.
    void PlayReign(const std::string& fox)
    {
        StartReign();
        AnswerDay(fox);
        driver.RunFor(1.8);
        AnswerDay(fox);
        ASSERT_TRUE(driver.RunUntil([] { return GameOver().IsOpened(); }, 240));
        // The notices shown meanwhile, each once.
        ASSERT_TRUE(driver.RunUntil(
            [this] {
                if (auto* notice = FindObjectOfType<AchievementNotice>(); notice && !notice->Showing().empty() &&
                                                                          (notices.empty() || notices.back() != notice->Showing()))
                    notices.push_back(notice->Showing());
                return Part(GameOver(), "Buttons").GetComponent<CanvasGroup>()->Interactable();
            },
            60 * 30));
    }

    // Plays in a child process on the same store and kills it when `play` has run.
    void PlayInChildAndKill(const std::function<void()>& play) { TestSupport::PlayInChildAndKill(play); }

    TestSupport::TempAssetsDir assets{ChronicleBank};
    Strings unlocked;
    Strings notices;
    Engine::ScopedConnections connections;
};

} // namespace

TEST_F(ChronicleFlow, AReignPlayedToItsEndingShowsItStoresItAndUnlocksItsAchievementsOnce)
{
    const Ruler ruler = Ruler::Next();
    ASSERT_TRUE(driver.RunUntil([] { return Start().IsOpened(); }, 120));
    EXPECT_EQ(Text(Start(), "Ruler"), "On the throne: " + ruler.Title());
    PlayReign("hunt_him");

    EXPECT_EQ(Ruler::Current(), ruler);
    EXPECT_EQ(Text(GameOver(), "Ruler"), ruler.Title());
    EXPECT_EQ(Text(GameOver(), "EndingTitle"), T("ending_crime_fox_rules"));
    EXPECT_EQ(Text(GameOver(), "EndingText"), T("ending_crime_fox_rules_text"));
    EXPECT_TRUE(Part(GameOver(), "NewEnding").ActiveSelf());
    EXPECT_EQ(Text(GameOver(), "NewEnding"), "A new ending!");
    EXPECT_TRUE(Part(GameOver(), "EndingPicture").ActiveSelf());

    auto reigns = Chronicle::Reigns();
    ASSERT_EQ(reigns.size(), 1u);
    EXPECT_EQ(reigns[0].ending, "crime_fox_rules");
    EXPECT_EQ(reigns[0].days, 1);
    ASSERT_EQ(reigns[0].decisions.size(), 1u) << "hunting the Fox set a mark; the quiet day did not";
    EXPECT_EQ(reigns[0].decisions[0].card, 1);
    EXPECT_EQ(Chronicle::EndingsFound(), Strings{"crime_fox_rules"});
    EXPECT_EQ(unlocked, (Strings{"reigns_1", "short_reign"}));
    EXPECT_EQ(notices, (Strings{"reigns_1", "short_reign"})) << "one notice after the other, while the dialog types";
    auto* notice = FindObjectOfType<AchievementNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(Text(notice->gameObject(), "Name"), T("achievement_short_reign"));

    // The second reign ignores the Fox: another ending, new; the third hunts him again: not new.
    EventSystem::Submit(); // the game over's Enter restarts
    PlayReign("ignore_it");
    EXPECT_EQ(Text(GameOver(), "EndingTitle"), T("ending_crime_thieves_at_gate"));
    EXPECT_TRUE(Part(GameOver(), "NewEnding").ActiveSelf());
    EventSystem::Submit();
    PlayReign("hunt_him");
    EXPECT_EQ(Text(GameOver(), "EndingTitle"), T("ending_crime_fox_rules"));
    EXPECT_FALSE(Part(GameOver(), "NewEnding").ActiveSelf());
    EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), "reigns_1"), 1) << ::testing::PrintToString(unlocked);
    EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), "short_reign"), 1);
    EXPECT_EQ(Chronicle::Unlocked(), (Strings{"reigns_1", "short_reign"}));
}

TEST_F(ChronicleFlow, TheChronicleListsTheReignsNewestFirstWithTheirDecisionsAndTheEndingsFound)
{
    std::vector<std::string> rulers;
    for (const char* fox : {"hunt_him", "ignore_it", "hunt_him"}) {
        PlayReign(fox);
        rulers.push_back(Ruler::Current()->Title());
        EventSystem::Submit();
    }
    ASSERT_TRUE(driver.RunUntil([] { return Start().IsOpened(); }, 120));
    ASSERT_TRUE(driver.RunUntil([] { return Part(Start(), "Buttons").GetComponent<CanvasGroup>()->Interactable(); }, 600));
    EventSystem::Digit(2); // the start dialog's second numbered button: the chronicle
    ASSERT_TRUE(Chronicle().IsOpened());
    EXPECT_EQ(Chronicle().Shown(), ChronicleDialog::Page::Reigns);
    EXPECT_EQ(Chronicle().Summary(), "Reigns recorded: 3");
    const auto entries = Chronicle().Entries();
    ASSERT_EQ(entries.size(), 3u);
    const std::string hunted = T("ending_crime_fox_rules") + "\nDay ";
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i]->Title(), rulers[2 - i]) << "newest first";
        EXPECT_EQ(entries[i]->Note(), "1 day");
    }
    EXPECT_EQ(entries[0]->Body().rfind(hunted, 0), 0u) << entries[0]->Body();
    EXPECT_NE(entries[0]->Body().find(": " + T("hunt_him")), std::string::npos) << "the decision as its answer's words";
    EXPECT_EQ(entries[1]->Body(), T("ending_crime_thieves_at_gate")) << "ignoring the Fox set no mark";
    EXPECT_EQ(entries[2]->Body().rfind(hunted, 0), 0u);

    EventSystem::Submit(); // Enter turns the page
    EXPECT_EQ(Chronicle().Shown(), ChronicleDialog::Page::Endings);
    EXPECT_EQ(Chronicle().Summary(), "Endings found: 2 of " + std::to_string(Ending::All().size()));
    int silhouettes = 0;
    for (ChronicleEntry* entry : Chronicle().Entries()) {
        silhouettes += entry->IsSilhouette();
        if (entry->Title() == T("ending_crime_fox_rules")) {
            EXPECT_FALSE(entry->IsSilhouette());
            EXPECT_EQ(entry->Body(), T("ending_crime_fox_rules_text"));
        }
    }
    EXPECT_EQ(silhouettes, static_cast<int>(Ending::All().size()) - 2);

    EventSystem::Digit(3);
    EXPECT_EQ(Chronicle().Shown(), ChronicleDialog::Page::Achievements);
    std::map<std::string, std::string> notes;
    for (ChronicleEntry* entry : Chronicle().Entries())
        notes[entry->Title()] = entry->Note();
    EXPECT_EQ(notes[T("achievement_reigns_1")], "Unlocked");
    EXPECT_EQ(notes[T("achievement_reigns_10")], "3 / 10");
    EXPECT_EQ(notes[T("achievement_endings_crime")], "2 / 5");

    EventSystem::Back(); // Escape closes the chronicle; the start dialog is beneath
    EXPECT_FALSE(Chronicle().IsOpened());
    EXPECT_TRUE(Start().IsOpened());
}

TEST_F(ChronicleFlow, AKillAroundTheGameOverCountsTheReignOnce)
{
    struct Case {
        double afterFatalAnswer;
        const char* when;
    };
    // Within the second's wait (the game over not yet stored), and after the game over's step.
    for (const Case c : {Case{0.5, "before the game over"}, Case{2.0, "after the game over"}}) {
        SCOPED_TRACE(c.when);
        const int before = static_cast<int>(Chronicle::Reigns().size());
        PlayInChildAndKill([&] {
            Launch();
            StartReign();
            AnswerDay("hunt_him");
            driver.RunFor(1.8);
            AnswerDay("hunt_him");
            driver.RunFor(c.afterFatalAnswer);
        });
        EXPECT_EQ(static_cast<int>(Chronicle::Reigns().size()), before + (c.afterFatalAnswer > 1.2 ? 1 : 0));
        // Relaunched: a game left at its fatal answer ends now; one already over is not ended again.
        Launch();
        if (PlayerData::CurrentQuestionID() >= 0) {
            StartReign(); // continues the stored game, which ends at once
            driver.RunFor(2);
        }
        EXPECT_EQ(static_cast<int>(Chronicle::Reigns().size()), before + 1);
        EXPECT_EQ(PlayerData::GamesCount(), before + 1);
        EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), "reigns_1"), before == 0 ? 1 : 0)
            << "unlocked with the reign, in the child or now";
        unlocked.clear();
    }
}
