// The game's keys, pressed as the desktop backend presses them (EventSystem), in the game as main
// builds it: each key ends in the very handler a click on its button reaches, once per press.

#include <map>
#include <string>
#include <vector>

#include "ads/Module/AdManager.h"
#include "control/KeyboardShortcuts.h"
#include "app/scenes/GameSceneDialogs.h"
#include "app/scenes/LoadingScene.h"
#include "core/UI/CustomButton.h"
#include "core/UI/Dialog.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "game/GameController.h"
#include "game/Indicator.h"
#include "game/IndicatorPreviewDot.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/ads/HouseAdCard.h"
#include "platform/ads/MediationSdk.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "support/DialogByName.h"
#include "support/TempAssetsDir.h"
#include "ui/GameOverDialog.h"
#include "ui/SettingsDialog.h"
#include "ui/StartDialog.h"
#include "game/TypeWriter.h"

using namespace Engine;
using Ads::Module::AdManager;
using Engine::AdSdk::MediationSdk;

namespace {

// Every answer costs 4 of the treasury's 10: the third answer of a game empties it. The answers
// differ in authority, so an answer tells which button it came from.
constexpr const char* Bank = R"([
  {"1": {"question": {"en": "Raise the tolls?"},
         "answers": {"yes": {"finance": -4, "authority": 1, "crime": 0, "military": 0, "science": 0},
                     "no": {"finance": -4, "authority": -1, "crime": 0, "military": 0, "science": 0}}}},
  {"2": {"question": {"en": "Fund the academy?"},
         "answers": {"yes": {"finance": -4, "authority": 2, "crime": 0, "military": 0, "science": 0},
                     "no": {"finance": -4, "authority": -2, "crime": 0, "military": 0, "science": 0}}}}
])";

class KeyboardShortcutsTest : public TestSupport::DataStoreTest {
protected:
    KeyboardShortcutsTest()
    {
        assets.Write("resources/indicators.json", R"({"StartValue": 10})");
        Screen::SetSize(1080, 1920);
        AdSdk::HouseAdSettings house;
        house.initializationSeconds = 0.5f;
        house.loadSeconds = 1;
        house.bannerRefreshSeconds = 0;
        MediationSdk::SetHouseAdSettings(house);
        connections += ActionController::AnswerButtonPressed.Subscribe(
            [this](IndicatorsValues values, Direction) { answers.push_back(values.GetIndicatorValue(IndicatorType::Authority)); });
        connections += CORE::UI::CustomButton::Action_ButtonClick.Subscribe([this](std::string) { ++clicks; });
        connections += ActionController::OpenStartDialog.Subscribe([this](bool ad) { startRequests.push_back(ad); });
        connections += ActionController::GameStart.Subscribe([this](int, bool) { ++gameStarts; });

        PlayerData::SetAcceptNewTerms(true);
        LoadingScene::Register();
        GameSceneDialogs::RegisterGameSceneWithDialogs();
        KeyboardShortcuts::Instance();
        SceneManager::LoadScene(LoadingScene::Name);
        EXPECT_TRUE(RunUntil([] { return SceneManager::ActiveSceneName() == "GameScene"; }, 4));
        driver.Step();
    }

    bool RunUntil(const std::function<bool()>& condition, double seconds)
    {
        return driver.RunUntil(condition, static_cast<int>(seconds * 60));
    }

    static GameObject& Part(const char* dialog, const char* path)
    {
        Transform* root = GameObject::Find("Canvas")->transform().Find(dialog);
        Transform* at = root ? root->Find(path) : nullptr;
        if (!at)
            throw std::out_of_range(std::string("no '") + path + "' in " + dialog);
        return at->gameObject();
    }
    static bool Offered(const char* dialog)
    {
        return Part(dialog, "Panel").transform().Find("Buttons")->gameObject().GetComponent<CanvasGroup>()->Interactable();
    }
    // Dialogs are found by name, open or hidden.
    template <class Kind> static Kind& Named(const std::string& name) { return TestSupport::DialogByName<Kind>(name); }
    static StartDialog& Start() { return Named<StartDialog>(GameSceneDialogs::StartDialogName); }
    static GameOverDialog& GameOver() { return Named<GameOverDialog>(GameSceneDialogs::GameOverDialogName); }
    static SettingsDialog& Settings() { return Named<SettingsDialog>(SettingsDialog::Name); }

    static QuestionPanel* Card() { return GameController::Instance().CurrentQuestion(); }
    // The card is typed and its answers take presses.
    static bool CardReady()
    {
        QuestionPanel* card = Card();
        if (!card || card->Options().empty() || !card->gameObject().ActiveInHierarchy())
            return false;
        const auto* label = card->gameObject().GetComponentInChildren<RichText>();
        const OptionButton* first = card->Options().front().Get();
        return label && label->GetText() == card->CurrentQuestion()->GetQuestionText() && first &&
               first->Button()->IsInteractable();
    }
    static int AuthorityOf(std::size_t option)
    {
        return Card()->Options()[option]->Info().Values.GetIndicatorValue(IndicatorType::Authority);
    }

    // Through the start dialog by keys: Enter completes its typing, Enter again starts.
    void StartByKeys()
    {
        ASSERT_TRUE(Start().IsOpened());
        EventSystem::Submit();
        ASSERT_TRUE(RunUntil([] { return Offered("StartDialog"); }, 1));
        EventSystem::Submit();
        ASSERT_FALSE(Start().IsOpened());
        clicks = 0;
    }

    TestSupport::TempAssetsDir assets{Bank};
    std::vector<int> answers;
    std::vector<bool> startRequests;
    int clicks = 0;
    int gameStarts = 0;
    Engine::ScopedConnections connections;
};

} // namespace

TEST_F(KeyboardShortcutsTest, EnterCompletesTheTypingThenPressesTheMainButtonOnce)
{
    ASSERT_TRUE(Start().IsOpened());
    driver.Steps(10);
    ASSERT_FALSE(Offered("StartDialog"));
    EventSystem::Submit(); // mid-typing: shows the texts whole, presses nothing
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Start().IsOpened());
    // The dialog's routine goes on from its typed texts: buttons within its short pauses, not seconds.
    ASSERT_TRUE(RunUntil([] { return Offered("StartDialog"); }, 1));
    EXPECT_EQ(Part("StartDialog", "Panel").transform().Find("Warning")->gameObject().GetComponent<RichText>()->GetText(),
              Localization::Translate("warning"));
    EventSystem::Submit();
    EXPECT_EQ(clicks, 1) << "the start button's click, as a tap on it";
    EXPECT_FALSE(Start().IsOpened());
    EXPECT_EQ(gameStarts, 1);
    EventSystem::Submit(); // no dialog: Enter on the card completes its typing and answers nothing
    driver.Step();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(clicks, 1);
}

TEST_F(KeyboardShortcutsTest, ADigitAnswersAsAClickOnThatButtonDoesOnePressOneAnswer)
{
    StartByKeys();
    ASSERT_TRUE(RunUntil(CardReady, 30));
    const int second = AuthorityOf(1);
    EventSystem::Digit(0);
    EventSystem::Digit(3); // past the card's two answers
    EXPECT_TRUE(answers.empty());
    EventSystem::Digit(2); // picks the second answer
    EventSystem::Digit(2); // the same key again in the same frame: takes it
    EventSystem::Digit(1);
    EXPECT_EQ(answers, std::vector<int>{second});
    EXPECT_EQ(clicks, 1);
    driver.Steps(5);
    EventSystem::Digit(1); // the card is leaving
    EXPECT_EQ(answers, std::vector<int>{second});

    // The next card answered by a click on its first button: the same sound and the same answer event.
    ASSERT_TRUE(RunUntil(CardReady, 30));
    const int first = AuthorityOf(0);
    const auto corners = RectOf(Card()->Options()[0]->gameObject()).GetWorldCorners();
    EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_EQ(answers, (std::vector<int>{second, first}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(KeyboardShortcutsTest, EscapeOnTheCardOpensTheSettingsAsThePauseButtonAndEscapeClosesThem)
{
    StartByKeys();
    ASSERT_TRUE(RunUntil(CardReady, 30));
    EventSystem::Back();
    EXPECT_TRUE(Settings().IsOpened());
    driver.RunFor(1);
    EventSystem::Digit(1); // a dialog covers the card
    EXPECT_TRUE(answers.empty());
    EventSystem::Back();
    EXPECT_EQ(clicks, 1) << "the settings' back button, clicked";
    ASSERT_TRUE(RunUntil([] { return !Settings().IsOpened(); }, 2));
    EventSystem::Digit(1);
    EventSystem::Submit();
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(KeyboardShortcutsTest, EnterOnTheGameOverRestartsAndEscapeClosesTheInterstitialOnceItMayBeClosed)
{
    StartByKeys();
    for (int day = 0; day < 3; ++day) {
        ASSERT_TRUE(RunUntil(CardReady, 30)) << day;
        EventSystem::Digit(1);
        EventSystem::Submit();
    }
    ASSERT_TRUE(RunUntil([] { return GameOver().IsOpened(); }, 3));
    EventSystem::Submit(); // completes the typing
    ASSERT_TRUE(RunUntil([] { return Offered("GameOverDialog"); }, 1));
    ASSERT_TRUE(RunUntil([] { return AdManager::Instance().IsInterstitialReadyToShow(); }, 130));
    EventSystem::Back(); // the restart is also what leaving the summary means
    EXPECT_FALSE(GameOver().IsOpened());
    EXPECT_EQ(startRequests, (std::vector<bool>{false, true}));

    ASSERT_TRUE(RunUntil([] { return MediationSdk::IsShowingAd(); }, 30));
    EventSystem::Submit(); // keys reach nothing beneath the ad
    EventSystem::Digit(1);
    EXPECT_TRUE(Start().IsOpened());
    EXPECT_FALSE(Offered("StartDialog"));
    ASSERT_TRUE(RunUntil([] { return MediationSdk::ShownAdCard()->IsCloseButtonShown(); }, 30));
    EventSystem::Back();
    ASSERT_TRUE(RunUntil([] { return Offered("StartDialog"); }, 2));
    EXPECT_FALSE(MediationSdk::IsShowingAd());
    EventSystem::Submit();
    EXPECT_EQ(gameStarts, 2);
}

namespace {

// The dot each indicator shows while an answer is weighed, by indicator (0: none).
std::map<IndicatorType, float> Dots()
{
    std::map<IndicatorType, float> dots;
    for (IndicatorPreviewDot* dot : FindObjectsOfType<IndicatorPreviewDot>())
        if (const Indicator* indicator = dot->gameObject().GetComponent<Indicator>())
            dots[indicator->Type()] = dot->ShownDiameter();
    return dots;
}

std::map<IndicatorType, float> DotsFor(int finance, int authority)
{
    return {{IndicatorType::Finance, IndicatorPreviewDot::Diameter(finance)},
            {IndicatorType::Authority, IndicatorPreviewDot::Diameter(authority)},
            {IndicatorType::Crime, 0},
            {IndicatorType::Military, 0},
            {IndicatorType::Science, 0}};
}

} // namespace

// Before an answer is taken the indicators it moves carry a dot, larger for a larger move and the same
// either way: while a key picks it (a digit, the arrows), while the mouse is over it. Enter takes the
// pick. With the preview off in the settings no dot shows and a digit answers at once.
TEST_F(KeyboardShortcutsTest, AnAnswerPickedOrHoveredMarksTheIndicatorsItMovesBeforeItIsTaken)
{
    StartByKeys();
    ASSERT_TRUE(RunUntil(CardReady, 30));
    EXPECT_EQ(Dots(), DotsFor(0, 0));
    EXPECT_LT(IndicatorPreviewDot::Diameter(1), IndicatorPreviewDot::Diameter(2));
    EXPECT_LT(IndicatorPreviewDot::Diameter(2), IndicatorPreviewDot::Diameter(-4));
    EXPECT_EQ(IndicatorPreviewDot::Diameter(-2), IndicatorPreviewDot::Diameter(2));

    EventSystem::Digit(1);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(Card()->Options()[0]->IsSelected());
    EXPECT_EQ(Dots(), DotsFor(-4, AuthorityOf(0)));
    EventSystem::Navigate(1);
    EXPECT_FALSE(Card()->Options()[0]->IsSelected());
    EXPECT_TRUE(Card()->Options()[1]->IsSelected());
    EXPECT_EQ(Dots(), DotsFor(-4, AuthorityOf(1)));
    EventSystem::Navigate(1); // round to the first again
    EXPECT_TRUE(Card()->Options()[0]->IsSelected());
    const int taken = AuthorityOf(0);
    EventSystem::Submit();
    EXPECT_EQ(answers, std::vector<int>{taken});
    EXPECT_EQ(Dots(), DotsFor(0, 0));

    // The mouse over the second answer, then off it.
    ASSERT_TRUE(RunUntil(CardReady, 30));
    EXPECT_FALSE(Card()->Options()[0]->IsSelected()) << "the last card's pick does not carry over";
    const auto corners = RectOf(Card()->Options()[1]->gameObject()).GetWorldCorners();
    EventSystem::PointerMove({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_EQ(Dots(), DotsFor(-4, AuthorityOf(1)));
    EventSystem::PointerMove({5, 5});
    EXPECT_EQ(Dots(), DotsFor(0, 0));

    PlayerData::SetIsAnswerPreviewOn(false);
    EventSystem::PointerMove({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_EQ(Dots(), DotsFor(0, 0));
    const int second = AuthorityOf(1);
    EventSystem::Digit(2);
    EXPECT_EQ(answers, (std::vector<int>{taken, second}));
}

// A newcomer reaches the settings (the language among them) from the start dialog, before any game.
TEST_F(KeyboardShortcutsTest, TheStartDialogOpensTheSettingsAboveItself)
{
    ASSERT_TRUE(Start().IsOpened());
    EventSystem::Submit(); // the introduction whole, the buttons offered
    ASSERT_TRUE(RunUntil([] { return Offered("StartDialog"); }, 1));
    GameObject& settings = Part("StartDialog", "Panel").transform().Find("Buttons")->Find("Settings")->gameObject();
    EXPECT_EQ(settings.transform().Find("Label")->gameObject().GetComponent<RichText>()->GetText(),
              Localization::Translate("settings"));
    const auto corners = RectOf(settings).GetWorldCorners();
    EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_TRUE(Settings().IsOpened());
    EXPECT_TRUE(Start().IsOpened()) << "the start dialog waits beneath";
    driver.RunFor(1);
    EventSystem::Back();
    ASSERT_TRUE(RunUntil([] { return !Settings().IsOpened(); }, 2));
    EXPECT_TRUE(Start().IsOpened());
    EXPECT_EQ(gameStarts, 0);
}
