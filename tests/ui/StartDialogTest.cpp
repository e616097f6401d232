/*
 * Steps the start dialog frame by frame and checks what the player sees and when the buttons
 * accept a press. Stored player data is set first because the dialog reads it while opening; the
 * boolean given to OpenStartDialog asks for an interstitial. After that the tests step until a
 * condition holds and compare the number of frames it took. Whether the introduction was already
 * given is remembered from one opening to the next, so the order of openings inside a test changes
 * the expected timing. A second fixture adds an ad that is ready to show.
 */
#include <string>
#include <vector>

#include "ads/Module/AdManager.h"
#include "core/UI/Dialog.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "game/GameController.h"
#include "game/QuestionPanel.h"
#include "platform/ads/MediationSdk.h"
#include "platform/ui/Image.h"
#include "support/GameDialogsTest.h"
#include "ui/IndicatorStartInfo.h"

using namespace Engine;
using Ads::Module::AdManager;
using Engine::AdSdk::MediationSdk;

namespace {

// Shares its index with Names: entry i in both arrays is the same line of the panel, and the lines
// are typed in this order.
const char* const LinePaths[] = {"Panel/Indicator0", "Panel/Indicator1", "Panel/Indicator2", "Panel/Indicator3",
                                 "Panel/Indicator4"};
const char* const Names[] = {"finance", "authority", "crime", "military", "science"};

class StartDialogTest : public TestSupport::GameDialogsTest {
protected:
    StartDialogTest()
    {
        // Subscribed before a test opens the dialog, so the event raised by the very first opening
        // is recorded too.
        connections += ActionController::DaysChanged.Subscribe([this](int days) { daysShown.push_back(days); });
        connections += ActionController::GameStart.Subscribe([this](int games, bool restart) { starts.push_back({games, restart}); });
    }

    RichText& Header() { return Label(StartRoot(), "Panel/Header"); }
    RichText& Warning() { return Label(StartRoot(), "Panel/Warning"); }
    RichText& StartLabel() { return Label(StartRoot(), "Panel/Buttons/Start/Label"); }
    CanvasGroup& Buttons() { return Group(StartRoot(), "Panel/Buttons"); }
    GameObject& RecordsButton() { return At(StartRoot(), "Panel/Buttons/Highscores"); }
    GameObject& StartButton() { return At(StartRoot(), "Panel/Buttons/Start"); }
    RichText& LineName(int i) { return Label(StartRoot(), std::string(LinePaths[i]) + "/Name"); }
    Image& LineIcon(int i) { return *At(StartRoot(), std::string(LinePaths[i]) + "/Icon").GetComponent<Image>(); }

    // Compares with the full text, so a half-typed warning still counts as not typed.
    bool WarningTyped() { return Warning().GetText() == T("warning"); }

    // Frames from now until the warning has been typed, and from then until the buttons take presses.
    struct Timing {
        int untilWarning = -1;
        int warningToButtons = -1;
    };
    // The second wait starts on the frame where the first one ended, so a warningToButtons of 0
    // means the buttons were already interactable when the warning was complete.
    Timing RunToButtons()
    {
        Timing timing;
        timing.untilWarning = StepUntil([this] { return WarningTyped(); });
        timing.warningToButtons = StepUntil([this] { return Buttons().Interactable(); }, 600);
        return timing;
    }

    std::vector<int> daysShown;
    std::vector<std::pair<int, bool>> starts;
    // Declared after the two vectors and therefore destroyed before them, since the handlers write
    // into those vectors through the captured this.
    Engine::ScopedConnections connections;
};

// A tiny bank whose one question has the number 7.
void LoadOneQuestion()
{
    Balance::InitData([] {
        return std::optional<std::string>(R"([{"7": {"question": {"en": "Build a wall?"},
            "answers": {"yes": {"finance": -1, "authority": 1, "crime": 0, "military": 1, "science": 0},
                        "no": {"finance": 1, "authority": -1, "crime": 0, "military": 0, "science": 1}}}}])");
    });
}

} // namespace

TEST_F(StartDialogTest, EachOpeningStartsCleanWithTheStoredDayAndNoRecordsOnTheFirstGame)
{
    PlayerData::SetDaysPerGameCount(4);
    ActionController::OpenStartDialog(false);

    EXPECT_TRUE(Start().IsOpened());
    // Comparing the whole vector also proves that one opening raises the event once; the second
    // opening below makes it {4, 4}.
    EXPECT_EQ(daysShown, std::vector<int>{4});
    EXPECT_FALSE(Buttons().Interactable());
    EXPECT_EQ(Buttons().Alpha(), 0);
    EXPECT_FALSE(RecordsButton().ActiveSelf());
    EXPECT_EQ(StartLabel().GetText(), T("start"));

    // Reopened half-way through the warning: the introduction, given once in this launch already,
    // starts over whole, with the buttons right after it.
    StepUntil([this] { return !Warning().GetText().empty(); });
    // No frame is stepped between this call and the checks below, so the complete introduction
    // must be in place when the call returns.
    ActionController::OpenStartDialog(false);
    EXPECT_EQ(Header().GetText(), T("info"));
    EXPECT_EQ(LineName(4).GetText(), Localization::ToUpper(T(Names[4])));
    EXPECT_EQ(LineIcon(4).GetColor(), Color::White());
    EXPECT_TRUE(WarningTyped());
    EXPECT_TRUE(Buttons().Interactable());
    EXPECT_EQ(daysShown, (std::vector<int>{4, 4}));
}

// The introduction takes its time before the launch's first game only; a tap shows it whole at
// once, icons and all, and the buttons follow without the pauses between the lines.
TEST_F(StartDialogTest, TheIntroductionIsTypedOnceALaunchAndATapShowsItWhole)
{
    ActionController::OpenStartDialog(false);
    const Timing first = RunToButtons();
    // Read at 65 letters a second with short pauses: the whole introduction in under 4 s.
    EXPECT_LT(first.untilWarning, 4 * 60);
    EXPECT_EQ(first.warningToButtons, 3);

    // Run twice to show that the introduction stays whole on later openings, not just on the one
    // right after it was typed. Asking for an interstitial delays nothing here, as this fixture
    // has none to show.
    for (int again = 0; again < 2; ++again) {
        ActionController::OpenStartDialog(true);
        EXPECT_TRUE(WarningTyped()) << again;
        EXPECT_TRUE(Buttons().Interactable()) << again;
    }

    // A new launch: typed again, until the player taps the dialog.
    World::Reset();
    // The reset takes the scene with it, so the screen size, the canvas and the dialogs are set up
    // again, the canvas first because the dialogs are built onto it.
    Screen::SetSize(1080, 1920);
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameSceneDialogs::BuildStartAndGameOverDialogs(*canvas, IndicatorsSettings());
    ActionController::OpenStartDialog(false);
    // Waits for the first letters only, so that the tap lands while the header is still being
    // typed.
    StepUntil([this] { return !Header().GetText().empty(); });
    EXPECT_FALSE(WarningTyped());
    ClickAt(At(StartRoot(), "Panel/Header"));
    driver.Step();
    EXPECT_EQ(Header().GetText(), T("info"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(LineName(i).GetText(), Localization::ToUpper(T(Names[i]))) << i;
        EXPECT_EQ(LineIcon(i).GetColor(), Color::White()) << i;
    }
    EXPECT_TRUE(WarningTyped());
    EXPECT_TRUE(Buttons().Interactable());
}

TEST_F(StartDialogTest, AGameInProgressReadsContinueAndAFinishedOneShowsTheRecordsButton)
{
    struct Case {
        int games;
        int currentQuestion;
        const char* label;
        bool records;
    };
    // A current question of -1 means no game is in progress, while 0 is a real question: {3, 0}
    // must read "continue". The games count decides only about the records button. The same dialog
    // is reopened for each case, so both have to be worked out afresh on every opening.
    for (const Case& c : {Case{0, -1, "start", false}, Case{0, 12, "continue", false}, Case{3, -1, "start", true},
                          Case{3, 0, "continue", true}}) {
        PlayerData::SetGamesCount(c.games);
        PlayerData::SetCurrentQuestionID(c.currentQuestion);
        ActionController::OpenStartDialog(false);
        EXPECT_EQ(StartLabel().GetText(), T(c.label)) << c.games << " " << c.currentQuestion;
        EXPECT_EQ(RecordsButton().ActiveSelf(), c.records) << c.games << " " << c.currentQuestion;
    }
}

TEST_F(StartDialogTest, TypesTheHeaderTheIndicatorLinesInOrderThenTheWarning)
{
    ActionController::OpenStartDialog(false);
    driver.Step();
    // The icons start grey and transparent; each line fades its icon to white, then types its name.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(LineIcon(i).GetColor(), Color(0, 0, 0, 0)) << i;

    const int header = StepUntil([this] { return Header().GetText() == T("info"); });
    EXPECT_EQ(LineName(0).GetText(), "");
    EXPECT_EQ(LineIcon(0).GetColor().a, 0);
    for (int i = 0; i < 5; ++i) {
        const std::string name = Localization::ToUpper(T(Names[i]));
        // Counted from the frame where the previous text was completed, so more than 0 frames
        // means this line was not finished together with the one before it.
        const int frames = StepUntil([&] { return LineName(i).GetText() == name; });
        EXPECT_GT(frames, 0) << i;
        EXPECT_EQ(LineIcon(i).GetColor(), Color::White()) << i;
        if (i < 4) {
            EXPECT_EQ(LineName(i + 1).GetText(), "") << i;
        }
    }
    EXPECT_EQ(Warning().GetText(), "");
    EXPECT_GT(header, 0);
    EXPECT_GT(StepUntil([this] { return WarningTyped(); }), 0);
}

TEST_F(StartDialogTest, WithoutAnInterstitialToShowTheButtonsComeAPauseAfterTheWarning)
{
    CapturingLogSink ads;
    // The order matters: the 3 frames belong to the first opening, which types the introduction,
    // and the 0 to the second, which shows it whole. The flag itself makes no difference without
    // an ad.
    for (bool showInterstitial : {false, true}) {
        ActionController::OpenStartDialog(showInterstitial);
        const Timing timing = RunToButtons();
        // 0.05 s at 60 frames per second after the launch's first introduction; at once after it is
        // shown whole.
        EXPECT_EQ(timing.warningToButtons, showInterstitial ? 0 : 3) << showInterstitial;
        // The buttons already take presses here while their fade is still running; 0.2 s later it
        // has ended.
        EXPECT_LT(Buttons().Alpha(), 1);
        driver.RunFor(0.2);
        EXPECT_FLOAT_EQ(Buttons().Alpha(), 1) << showInterstitial;
    }
    EXPECT_FALSE(ads.Contains("Show Interstitial"));
    EXPECT_FALSE(MediationSdk::IsShowingAd());
}

TEST_F(StartDialogTest, TheButtonsTakePressesFromTheStartOfTheirFade)
{
    SceneSetup::Configure(*GameObject::Create("EnterNameDialog")->AddComponent<CORE::UI::Dialog>(), "EnterNameDialog");
    auto& enterName = *CORE::UI::Dialog::Dialogs().back();
    // With a count of 0 the records button would be inactive and there would be nothing to press.
    PlayerData::SetGamesCount(1);
    ActionController::OpenStartDialog(false);

    StepUntil([this] { return WarningTyped(); });
    ClickAt(RecordsButton());
    EXPECT_FALSE(enterName.IsOpened()) << "pressed before the buttons were offered";

    StepUntil([this] { return Buttons().Interactable(); });
    // Being under half visible shows that the press below is accepted early in the fade, not at
    // its end.
    EXPECT_LT(Buttons().Alpha(), 0.5f);
    ClickAt(RecordsButton());
    EXPECT_TRUE(enterName.IsOpened());
    EXPECT_TRUE(Start().IsOpened()) << "the start dialog stays beneath the name entry";
}

TEST_F(StartDialogTest, StartClosesTheDialogAndContinuesTheStoredGame)
{
    // The bank and the stored game must be in place before the controller is created, because its
    // first frame already opens the dialog from them.
    LoadOneQuestion();
    PlayerData::SetCurrentQuestionID(7);
    PlayerData::SetDaysPerGameCount(3);
    PlayerData::SetGamesCount(2);
    GameObject::Create("GameController")->AddComponent<GameController>();
    driver.Step(); // its first frame asks for the start dialog

    ASSERT_TRUE(Start().IsOpened());
    EXPECT_EQ(StartLabel().GetText(), T("continue"));
    StepUntil([this] { return Buttons().Interactable(); });
    ClickAt(StartButton());

    EXPECT_FALSE(Start().IsOpened());
    // The stored games count of 2 is passed on, and the flag is true even though the label reads
    // "continue". The days and the question checked below keep their stored values.
    EXPECT_EQ(starts, (std::vector<std::pair<int, bool>>{{2, true}}));
    EXPECT_EQ(GameController::Instance().Days(), 3);
    EXPECT_EQ(PlayerData::CurrentQuestionID(), 7);
}

// An interstitial is ready once the ad SDK has loaded one and its 120 s countdown has run out.
class StartDialogAdTest : public StartDialogTest {
protected:
    StartDialogAdTest()
    {
        // With the SDK's own delays at zero, only the countdown is left to wait for. The settings
        // are made before the AdManager exists so that they apply from its start.
        AdSdk::HouseAdSettings house;
        house.initializationSeconds = 0;
        house.loadSeconds = 0;
        house.bannerRefreshSeconds = 0;
        MediationSdk::SetHouseAdSettings(house);
        GameObject::Create("AdManager")->AddComponent<AdManager>();
        // Steps of a whole second, with two to spare over the countdown of 120. The loop ends
        // early once the ad is ready; if it never is, the test's first assertion reports it.
        for (int second = 0; second < 122 && !AdManager::Instance().IsInterstitialReadyToShow(); ++second)
            driver.Step(1.0f);
        // Back to 60 frames per second after the long steps, as the tests' frame counts assume
        // that rate.
        driver.SetFrameSeconds(1.0f / 60.0f);
    }
};

TEST_F(StartDialogAdTest, WithAnInterstitialReadyTheButtonsStayHiddenAndDeadUntilTheAdCloses)
{
    ASSERT_TRUE(AdManager::Instance().IsInterstitialReadyToShow());

    // Not asked for: no ad, the buttons as usual.
    ActionController::OpenStartDialog(false);
    EXPECT_EQ(RunToButtons().warningToButtons, 3);
    driver.RunFor(0.5);
    EXPECT_FALSE(MediationSdk::IsShowingAd());
    // The opening without a request must not have used up the ad, which the next opening needs.
    ASSERT_TRUE(AdManager::Instance().IsInterstitialReadyToShow());

    ActionController::OpenStartDialog(true);
    StepUntil([this] { return WarningTyped(); });
    // A second is far beyond the usual 3 frames, so buttons still hidden now are being held back
    // by the ad.
    driver.RunFor(1.0);
    EXPECT_TRUE(MediationSdk::IsShowingAd());
    EXPECT_TRUE(log.Contains("Show Interstitial"));
    EXPECT_FALSE(Buttons().Interactable());
    EXPECT_EQ(Buttons().Alpha(), 0);
    ClickAt(StartButton());
    EXPECT_TRUE(Start().IsOpened());

    driver.RunFor(5.0); // the player looks at the ad for a while
    EXPECT_FALSE(Buttons().Interactable());
    ASSERT_TRUE(MediationSdk::CloseShownAd());
    const int frames = StepUntil([this] { return Buttons().Interactable(); }, 60);
    EXPECT_GE(frames, 1);
    // A poll every 0.1 s is 6 frames at this rate, which leaves 2 frames of slack.
    EXPECT_LE(frames, 8); // the scheduler polls a closing ad every 0.1 s
    driver.RunFor(0.25);
    EXPECT_FLOAT_EQ(Buttons().Alpha(), 1);
    // One handler is expected to remain; a further one left behind would run again when a later ad
    // closes.
    EXPECT_EQ(AdManager::Action_AdIsClosed.HandlerCount(), 1u) << "ShowButtons left its subscription";
}
