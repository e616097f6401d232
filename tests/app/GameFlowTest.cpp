// A whole game as a player goes through it, headless: the loading scene, the start dialog, answers
// until an indicator runs empty, the game-over dialog, a restart that shows an interstitial once its
// 120 s countdown has run out, and a relaunch that continues the stored game.

#include <string>
#include <vector>

#include "ads/Module/AdManager.h"
#include "services/AudioController.h"
#include "services/Vibration.h"
#include "app/scenes/GameSceneDialogs.h"
#include "app/scenes/LoadingScene.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/services/Device.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ads/HouseAdCard.h"
#include "platform/ads/MediationSdk.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "support/TempAssetsDir.h"
#include "support/TwoCardBank.h"
#include "ui/GameOverDialog.h"
#include "ui/StartDialog.h"

using namespace Engine;
using Ads::Module::AdManager;
using Engine::AdSdk::MediationSdk;

namespace {

std::string T(const char* term) { return Localization::Translate(term); }

class GameFlowTest : public TestSupport::DataStoreTest {
protected:
    GameFlowTest()
    {
        assets.Write("resources/indicators.json", TestSupport::TwoCardIndicators);
        Screen::SetSize(1080, 1920);
        AdSdk::HouseAdSettings house;
        house.initializationSeconds = 0.5f;
        house.loadSeconds = 1;
        house.bannerRefreshSeconds = 0;
        MediationSdk::SetHouseAdSettings(house);
        // The desktop's own answer to whether it is a phone, with a motor that records requests.
        Vibration::SetDevice(Vibration::Device{[] { return Device::IsMobilePlatform(); }, {},
                                               [this](int milliseconds) { vibrations.push_back(milliseconds); }});
        connections += ActionController::Start.Subscribe([this](bool first) { events.push_back(first ? "Start first" : "Start"); });
        connections += ActionController::GameStart.Subscribe([this](int games, bool restart) {
            events.push_back("GameStart " + std::to_string(games) + (restart ? " restored" : ""));
        });
        connections += ActionController::GameOver.Subscribe([this](int days, std::string indicator) {
            events.push_back("GameOver " + std::to_string(days) + " " + indicator);
        });
        connections += ActionController::OpenGameOverDialog.Subscribe([this](int days, bool isRecord) {
            events.push_back("OpenGameOverDialog " + std::to_string(days) + (isRecord ? " record" : ""));
        });
        connections += ActionController::OpenStartDialog.Subscribe(
            [this](bool ad) { events.push_back(ad ? "OpenStartDialog ad" : "OpenStartDialog"); });
        connections += AdManager::Action_AdIsClosed.Subscribe([this] { events.push_back("AdIsClosed"); });
    }
    ~GameFlowTest() override
    {
        Vibration::SetDevice(std::nullopt);
    }

    // A launch of the game as main does it.
    void Launch()
    {
        LoadingScene::Register();
        GameSceneDialogs::RegisterGameSceneWithDialogs();
        SceneManager::LoadScene(LoadingScene::Name);
    }

    bool RunUntil(const std::function<bool()>& condition, double seconds)
    {
        return driver.RunUntil(condition, static_cast<int>(seconds * 60));
    }

    static void Click(GameObject& object)
    {
        const auto corners = RectOf(object).GetWorldCorners();
        EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    }

    // The pieces of a dialog by their path below the dialog's root.
    static GameObject& Part(const char* dialog, const std::string& path)
    {
        Transform* at = GameObject::Find("Canvas")->transform().Find(dialog);
        std::size_t from = 0;
        while (at && from < path.size()) {
            const std::size_t slash = path.find('/', from);
            at = at->Find(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
            if (slash == std::string::npos)
                break;
            from = slash + 1;
        }
        if (!at)
            throw std::out_of_range("no '" + path + "' in " + dialog);
        return at->gameObject();
    }
    static bool Offered(const char* dialog)
    {
        return Part(dialog, "Panel/Buttons").GetComponent<CanvasGroup>()->Interactable() &&
               Part(dialog, "Panel/Buttons").ActiveInHierarchy();
    }
    static StartDialog& Start() { return *Part("StartDialog", "").GetComponent<StartDialog>(); }
    static GameOverDialog& GameOver() { return *Part("GameOverDialog", "").GetComponent<GameOverDialog>(); }

    // Waits for the card to be typed and answers it with its first button; returns the answer's name.
    std::string AnswerCard()
    {
        QuestionPanel* card = nullptr;
        EXPECT_TRUE(RunUntil(
            [&] {
                card = GameController::Instance().CurrentQuestion();
                if (!card || card->Options().empty() || !card->gameObject().ActiveInHierarchy())
                    return false;
                auto* label = card->gameObject().GetComponentInChildren<RichText>();
                OptionButton* first = card->Options().front().Get();
                return label && label->GetText() == card->CurrentQuestion()->GetQuestionText() && first &&
                       first->Button()->IsInteractable();
            },
            30));
        OptionButton* first = card->Options().front().Get();
        const std::string name = first->Info().Name;
        Click(first->gameObject());
        return name;
    }

    static AudioSource& Sound(const char* key)
    {
        return *FindObjectOfType<AudioController>()->transform().Find(key)->gameObject().GetComponent<AudioSource>();
    }

    TestSupport::TempAssetsDir assets{TestSupport::TwoCardBank};
    std::vector<std::string> events;
    std::vector<int> vibrations;
    Engine::ScopedConnections connections;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(GameFlowTest, AWholeGameFromTheLoadingSceneToARestartAfterAnInterstitial)
{
    PlayerData::SetAcceptNewTerms(true);
    Launch();

    // The boot: splash in and out, then the game scene and its start dialog.
    ASSERT_TRUE(RunUntil([] { return SceneManager::ActiveSceneName() == "GameScene"; }, 4));
    driver.Step();
    EXPECT_EQ(events, (Strings{"Start first", "OpenStartDialog"}));
    ASSERT_TRUE(Start().IsOpened());
    EXPECT_EQ(Part("StartDialog", "Panel/Buttons/Start/Label").GetComponent<RichText>()->GetText(), T("start"));
    EXPECT_FALSE(Part("StartDialog", "Panel/Buttons/Highscores").ActiveSelf());
    ASSERT_TRUE(RunUntil([] { return Offered("StartDialog"); }, 30));
    Click(Part("StartDialog", "Panel/Buttons/Start"));
    EXPECT_FALSE(Start().IsOpened());

    EXPECT_TRUE(Sound("Music").IsPlaying());
    EXPECT_TRUE(Sound("GameStart").IsPlaying());

    // Three answers: the third empties the treasury after two days survived, a new best. Each press
    // clicks and swipes (checked at the press: the clips are over within a few frames).
    for (int answer = 0; answer < 3; ++answer) {
        AnswerCard();
        EXPECT_TRUE(Sound("Click").IsPlaying()) << answer;
        EXPECT_TRUE(Sound("CardSwipe").IsPlaying()) << answer;
    }
    ASSERT_TRUE(RunUntil([] { return GameOver().IsOpened(); }, 3));
    EXPECT_EQ(events, (Strings{"Start first", "OpenStartDialog", "GameStart 0", "GameOver 2 Finance",
                               "OpenGameOverDialog 2 record"}));
    EXPECT_TRUE(vibrations.empty()) << "the desktop does not vibrate";
    ASSERT_TRUE(RunUntil([] { return Offered("GameOverDialog"); }, 30));
    EXPECT_EQ(Part("GameOverDialog", "Panel/DaysPassed").GetComponent<RichText>()->GetText(),
              T("dayspassed") + ": 2 " + T("days"));
    EXPECT_EQ(Part("GameOverDialog", "Panel/Best").GetComponent<RichText>()->GetText(), T("best") + ": 2 " + T("days") + "!");
    EXPECT_EQ(Part("GameOverDialog", "Panel/Average").GetComponent<RichText>()->GetText(),
              T("average") + ": 2 " + T("days"));
    EXPECT_EQ(Part("GameOverDialog", "Panel/Buttons/Highscores/Label").GetComponent<RichText>()->GetText(), T("submitrecord"));

    // The player lingers until the interstitial's countdown has run out, then restarts.
    ASSERT_TRUE(RunUntil([] { return AdManager::Instance().IsInterstitialReadyToShow(); }, 130));
    Click(Part("GameOverDialog", "Panel/Buttons/Restart"));
    EXPECT_FALSE(GameOver().IsOpened());
    ASSERT_TRUE(Start().IsOpened());
    ASSERT_TRUE(RunUntil([] { return MediationSdk::IsShowingAd(); }, 30));
    EXPECT_FALSE(Offered("StartDialog"));
    EXPECT_EQ(Part("StartDialog", "Panel/Buttons/Start/Label").GetComponent<RichText>()->GetText(), T("start"));
    EXPECT_TRUE(Part("StartDialog", "Panel/Buttons/Highscores").ActiveSelf());
    driver.RunFor(3);
    EXPECT_FALSE(Offered("StartDialog"));
    Click(MediationSdk::ShownAdCard()->CloseButton()->gameObject());
    ASSERT_TRUE(RunUntil([] { return Offered("StartDialog"); }, 1));
    EXPECT_EQ(PlayerData::AdShownCount(), 1);
    Click(Part("StartDialog", "Panel/Buttons/Start"));
    AnswerCard();
    driver.RunFor(1.5);
    EXPECT_EQ(events, (Strings{"Start first", "OpenStartDialog", "GameStart 0", "GameOver 2 Finance",
                               "OpenGameOverDialog 2 record", "OpenStartDialog ad", "AdIsClosed", "GameStart 1"}));

    // What is stored: one finished game of two days, and the second game one day in.
    EXPECT_EQ(PlayerData::GamesCount(), 1);
    EXPECT_EQ(PlayerData::MaxDaysPerGameCount(), 2);
    EXPECT_EQ(PlayerData::AllDaysCount(), 2);
    EXPECT_EQ(PlayerData::DaysPerGameCount(), 1);
    EXPECT_EQ(PlayerData::FinanceCount(), 6);
    const int storedQuestion = PlayerData::CurrentQuestionID();
    EXPECT_GE(storedQuestion, 1);

    // The log: every answer, one interstitial, nothing that went wrong.
    std::size_t answers = 0;
    for (const std::string& line : log.Texts())
        answers += line.rfind("Answer Pressed = Finance=-4;", 0) == 0 ? 1 : 0;
    EXPECT_EQ(answers, 4u);
    EXPECT_EQ(log.Count("Show Interstitial"), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error), Strings{});

    // The process is killed and started again: the stored game is offered and continued.
    World::Reset();
    events.clear();
    Launch();
    ASSERT_TRUE(RunUntil([] { return SceneManager::ActiveSceneName() == "GameScene"; }, 4));
    driver.Step();
    EXPECT_EQ(Part("StartDialog", "Panel/Buttons/Start/Label").GetComponent<RichText>()->GetText(), T("continue"));
    ASSERT_TRUE(RunUntil([] { return Offered("StartDialog"); }, 30));
    Click(Part("StartDialog", "Panel/Buttons/Start"));
    EXPECT_EQ(events, (Strings{"Start", "OpenStartDialog", "GameStart 1 restored"}));
    EXPECT_EQ(GameController::Instance().Days(), 1);
    ASSERT_NE(GameController::Instance().CurrentQuestion(), nullptr);
    EXPECT_EQ(PlayerData::CurrentQuestionID(), storedQuestion);
    EXPECT_EQ(log.Texts(LogLevel::Error), Strings{});
    // Warned of only the answers' term keys, which the shipped table does not translate.
    for (const std::string& warning : log.Texts(LogLevel::Warning))
        EXPECT_EQ(warning.rfind("Localization: unknown term", 0), 0u) << warning;
}
