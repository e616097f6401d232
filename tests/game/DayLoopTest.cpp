#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/scenes/GameScene.h"
#include "core/UI/CustomButton.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "game/ActionController.h"
#include "game/GameController.h"
#include "game/Indicator.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "ui/TypeWriter.h"

using namespace Engine;

namespace {

// Deltas in the bank's order: finance, authority, crime, military, science.
const char* Bank = R"([
  {"1": {"question": {"en": "Build a road?"},
         "answers": {"yes": {"finance": -1, "authority": 1, "crime": 0, "military": 0, "science": 0},
                     "no": {"finance": 1, "authority": -1, "crime": 0, "military": 0, "science": 0},
                     "later": {"finance": 0, "authority": 0, "crime": 4, "military": 0, "science": 0}}}},
  {"2": {"question": {"en": "Sell the crown?"},
         "answers": {"ruin": {"finance": -50, "authority": 0, "crime": 0, "military": 0, "science": 0},
                     "calm": {"finance": 0, "authority": 0, "crime": 0, "military": 0, "science": 0}}}},
  {"3": {"question": {"en": "Disband the guard?"},
         "answers": {"both": {"finance": 0, "authority": -50, "crime": 0, "military": -50, "science": 0},
                     "calm": {"finance": 0, "authority": 0, "crime": 0, "military": 0, "science": 0}}}}
])";

struct Recorded {
    std::vector<std::string> events;
};

class DayLoop : public TestSupport::DataStoreTest {
protected:
    DayLoop()
    {
        Screen::SetSize(1080, 1920);
        QuestionsStorage::SetAllQuestions(Balance::Parse(Bank));
        ActionController::GameOver.Subscribe(this, [this](int days, std::string indicator) {
            recorded.events.push_back("GameOver " + std::to_string(days) + " " + indicator);
        });
        ActionController::OpenGameOverDialog.Subscribe(this, [this](int days, bool isRecord) {
            recorded.events.push_back("OpenGameOverDialog " + std::to_string(days) + (isRecord ? " record" : ""));
        });
        GameScene::Register();
        SceneManager::LoadScene(GameScene::Name);
        driver.Step();
    }
    ~DayLoop() override
    {
        ActionController::GameOver.Unsubscribe(this);
        ActionController::OpenGameOverDialog.Unsubscribe(this);
    }

    GameController& Controller() { return GameController::Instance(); }
    QuestionPanel& Card()
    {
        QuestionPanel* card = Controller().CurrentQuestion();
        EXPECT_NE(card, nullptr);
        return *card;
    }
    int QuestionNumber() { return PlayerData::CurrentQuestionID(); }
    Indicator* IndicatorOf(IndicatorType type)
    {
        for (Indicator* indicator : Controller().Indicators())
            if (indicator->Type() == type)
                return indicator;
        return nullptr;
    }

    // Starts a game on the question with this number, as a resumed game at the start values would.
    void StartOn(int number)
    {
        for (const auto& settings : GameScene::IndicatorsSettings())
            PlayerData::SetIndicatorValue(settings->Type(), settings->StartValue());
        PlayerData::SetCurrentQuestionID(number);
        PlayerData::SetDaysPerGameCount(0);
        Controller().StartGame();
        driver.RunFor(0.6);
    }
    OptionButton* ButtonFor(const std::string& answer)
    {
        for (const auto& option : Card().Options())
            if (OptionButton* button = option.Get(); button && button->Info().Name == answer)
                return button;
        ADD_FAILURE() << "no button for " << answer;
        return nullptr;
    }
    void Click(const std::string& answer)
    {
        OptionButton* button = ButtonFor(answer);
        ASSERT_NE(button, nullptr);
        const auto corners = RectOf(button->gameObject()).GetWorldCorners();
        EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    }
    // Answers and lets the day resolve (1 s), leaving the next card (if any) on screen.
    void Answer(const std::string& answer)
    {
        Click(answer);
        driver.RunFor(1.3);
    }

    Recorded recorded;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(DayLoop, AnswersArePlacedInReverseLeavingRightLeftAndThenByNumber)
{
    StartOn(1);
    const auto& options = Card().Options();
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0]->Info().Name, "later");
    EXPECT_EQ(options[0]->Info().DestroyAnimationDirection, Direction::Right);
    EXPECT_EQ(options[1]->Info().Name, "no");
    EXPECT_EQ(options[1]->Info().DestroyAnimationDirection, Direction::Left);
    EXPECT_EQ(options[2]->Info().Name, "yes");
    EXPECT_EQ(static_cast<int>(options[2]->Info().DestroyAnimationDirection), 2);
    // Stacked in placement order from the top.
    EXPECT_GT(RectOf(options[0]->gameObject()).Position().y, RectOf(options[2]->gameObject()).Position().y);
}

TEST_F(DayLoop, OnePressRaisesOneClickThenOneAnswer)
{
    StartOn(1);
    Strings order;
    int token = 0;
    CORE::UI::CustomButton::Action_ButtonClick.Subscribe(&token, [&](std::string name) { order.push_back("click:" + name); });
    ActionController::AnswerButtonPressed.Subscribe(&token, [&](IndicatorsValues, Direction direction) {
        order.push_back("answer:" + std::to_string(static_cast<int>(direction)));
    });
    Click("yes");
    Click("yes"); // the card is leaving: its buttons are dead
    CORE::UI::CustomButton::Action_ButtonClick.Unsubscribe(&token);
    ActionController::AnswerButtonPressed.Unsubscribe(&token);
    EXPECT_EQ(order, (Strings{"click:", "answer:2"}));
}

TEST_F(DayLoop, ACardHandedOutAgainTypesFromAnEmptyLabelAfterHalfASecond)
{
    StartOn(1);
    Answer("no"); // the next card is drawn 1 s after the answer; by then the first is back in its pool
    QuestionPanel& card = Card();
    auto* label = card.gameObject().GetComponentInChildren<RichText>();
    // Right after the draw the label holds at most the blinking cursor, never an old question.
    auto letters = [&] {
        std::string text = label->GetText();
        std::string kept;
        for (char c : text)
            if (std::isalpha(static_cast<unsigned char>(c)))
                kept.push_back(c);
        return kept;
    };
    EXPECT_EQ(letters(), "");
    driver.RunFor(5);
    EXPECT_FALSE(letters().empty());
    EXPECT_EQ(label->GetText(), card.CurrentQuestion()->GetQuestionText());
}

TEST_F(DayLoop, AFirstGameEndingOnTheFirstCardIsNoRecord)
{
    StartOn(2);
    Answer("ruin");
    EXPECT_EQ(recorded.events, (Strings{"GameOver 0 Finance", "OpenGameOverDialog 0"}));
    EXPECT_EQ(PlayerData::GamesCount(), 1);
    EXPECT_EQ(PlayerData::AllDaysCount(), 0);
    EXPECT_EQ(PlayerData::MaxDaysPerGameCount(), 1);
    EXPECT_EQ(PlayerData::CurrentQuestionID(), -1);
    EXPECT_EQ(PlayerData::DaysPerGameCount(), 0);
}

TEST_F(DayLoop, FiveDaysWhenTheBestIsFiveIsNoRecordButSixIs)
{
    for (int survived : {5, 6}) {
        recorded.events.clear();
        PlayerData::SetMaxDaysPerGameCount(5);
        StartOn(2);
        for (int day = 0; day < survived; ++day) {
            Answer("calm");
            // Keep the game on the question that offers the fatal answer.
            if (PlayerData::CurrentQuestionID() != 2) {
                PlayerData::SetCurrentQuestionID(2);
                Controller().StartGame();
                driver.RunFor(0.6);
            }
        }
        EXPECT_EQ(PlayerData::DaysPerGameCount(), survived);
        Answer("ruin");
        ASSERT_FALSE(recorded.events.empty()) << PlayerData::CurrentQuestionID();
        const bool record = survived == 6;
        EXPECT_EQ(recorded.events.back(), "OpenGameOverDialog " + std::to_string(survived) + (record ? " record" : ""));
        EXPECT_EQ(PlayerData::MaxDaysPerGameCount(), record ? 6 : 5);
    }
}

TEST_F(DayLoop, TwoIndicatorsEmptyAtOnceNameTheFirstInListOrder)
{
    StartOn(3);
    Answer("both");
    EXPECT_EQ(recorded.events.front(), "GameOver 0 Authority");
}

TEST_F(DayLoop, APositiveCrimeAnswerLowersTheCrimeIndicatorAndIsStoredAtOnce)
{
    StartOn(1);
    const int before = IndicatorOf(IndicatorType::Crime)->CurrentValue();
    Click("later");
    EXPECT_EQ(IndicatorOf(IndicatorType::Crime)->CurrentValue(), before - 4);
    EXPECT_EQ(PlayerData::CrimeCount(), before - 4); // before the 1 s wait
    EXPECT_EQ(PlayerData::DaysPerGameCount(), 0);
    driver.RunFor(1.1);
    EXPECT_EQ(PlayerData::DaysPerGameCount(), 1);
}

TEST_F(DayLoop, RestartThenStartBeginsAFreshGameWithoutCountingTheAbandonedOne)
{
    StartOn(1);
    Answer("yes");
    const int games = PlayerData::GamesCount();
    Controller().RestartGame();
    EXPECT_EQ(PlayerData::CurrentQuestionID(), -1);
    EXPECT_EQ(PlayerData::DaysPerGameCount(), 1);
    driver.RunFor(1);
    Controller().StartGame();
    EXPECT_EQ(Controller().Days(), 0);
    EXPECT_EQ(PlayerData::GamesCount(), games);
    EXPECT_EQ(IndicatorOf(IndicatorType::Finance)->CurrentValue(), GameScene::IndicatorsSettings()[0]->StartValue());
}

TEST_F(DayLoop, AWholeGamePlayedThroughClicksUpdatesTheStatistics)
{
    PlayerData::SetCurrentQuestionID(-1);
    Controller().StartGame();
    int answers = 0;
    while (PlayerData::GamesCount() == 0 && answers < 200) {
        driver.RunFor(0.6);
        QuestionPanel* card = Controller().CurrentQuestion();
        ASSERT_NE(card, nullptr);
        // Always the most damaging answer the card offers, so the game ends.
        const auto& options = card->Options();
        OptionButton* worst = options.front().Get();
        for (const auto& option : options)
            if (option->Info().Values.AbsSum() > worst->Info().Values.AbsSum())
                worst = option.Get();
        Answer(worst->Info().Name);
        ++answers;
    }
    EXPECT_EQ(PlayerData::GamesCount(), 1);
    EXPECT_EQ(PlayerData::CurrentQuestionID(), -1);
    ASSERT_FALSE(recorded.events.empty());
    const int days = std::stoi(recorded.events.back().substr(std::string("OpenGameOverDialog ").size()));
    EXPECT_EQ(days, answers - 1);
    EXPECT_EQ(PlayerData::AllDaysCount(), days);
    EXPECT_EQ(PlayerData::MaxDaysPerGameCount(), std::max(days, 1));
}

TEST_F(DayLoop, AfterTheFirstDaysNoObjectIsMadeForANewCard)
{
    StartOn(1);
    bool spend = true;
    // Answers that keep the game going: "calm" where the card has it, else "yes" and "no" by turns.
    auto playOneDay = [&] {
        bool hasCalm = false;
        for (const auto& option : Card().Options())
            hasCalm = hasCalm || option->Info().Name == "calm";
        Answer(hasCalm ? "calm" : (spend = !spend) ? "yes" : "no");
    };
    for (int i = 0; i < 3; ++i)
        playOneDay();
    const auto objects = detail::AllObjects().size();
    for (int i = 0; i < 12; ++i)
        playOneDay();
    EXPECT_EQ(PlayerData::GamesCount(), 0);
    EXPECT_EQ(PlayerData::DaysPerGameCount(), 15);
    EXPECT_EQ(detail::AllObjects().size(), objects);
}

namespace {

// Runs a game in a child process on the same data directory, reports through a pipe what it stored,
// and waits to be killed at the moment the test chooses.
class KilledGame : public DayLoop {
protected:
    void PlayInChildAndKill(const std::function<void()>& play)
    {
        Engine::Preferences::ResetDefault(); // the child opens the store for itself
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            play();
            const char done = 1;
            if (write(ready[1], &done, 1) != 1)
                _exit(2);
            for (;;)
                pause();
        }
        close(ready[1]);
        char done = 0;
        ASSERT_EQ(read(ready[0], &done, 1), 1);
        close(ready[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        Engine::Preferences::ResetDefault(); // read what the killed process left on disk
    }
};

} // namespace

TEST_F(KilledGame, KilledBetweenTheDrawAndTheAnswerResumesOnTheSameCard)
{
    int drawn = -1;
    PlayInChildAndKill([&] {
        PlayerData::SetCurrentQuestionID(-1);
        Controller().StartGame();
        driver.RunFor(0.6);
    });
    drawn = PlayerData::CurrentQuestionID();
    ASSERT_GE(drawn, 0);
    Controller().StartGame();
    EXPECT_EQ(Card().CurrentQuestion(), QuestionsStorage::GetQuestion(drawn).get());
    EXPECT_EQ(Controller().Days(), 0);
    EXPECT_EQ(IndicatorOf(IndicatorType::Finance)->CurrentValue(), GameScene::IndicatorsSettings()[0]->StartValue());
}

TEST_F(KilledGame, KilledWithinTheSecondAfterAnAnswerResumesWithTheNewValues)
{
    PlayInChildAndKill([&] {
        StartOn(1);
        Click("later"); // crime -4, stored at once; the day is not counted yet
        driver.RunFor(0.5);
    });
    EXPECT_EQ(PlayerData::CurrentQuestionID(), 1);
    Controller().StartGame();
    EXPECT_EQ(Card().CurrentQuestion(), QuestionsStorage::GetQuestion(1).get());
    EXPECT_EQ(Controller().Days(), 0);
    const int start = GameScene::IndicatorsSettings()[2]->StartValue();
    EXPECT_EQ(IndicatorOf(IndicatorType::Crime)->CurrentValue(), start - 4);
}

TEST_F(DayLoop, ButtonsGoBackToTheirPoolWithoutClickListeners)
{
    StartOn(1);
    std::vector<Handle<OptionButton>> first(Card().Options().begin(), Card().Options().end());
    Answer("no");
    for (auto& button : first) {
        ASSERT_TRUE(button);
        if (button->gameObject().ActiveSelf())
            continue; // handed out again to the next card
        EXPECT_EQ(button->Button()->OnClick().ListenerCount(), 0u);
        EXPECT_EQ(button->transform().Parent()->gameObject().Name(), "OptinonButtonPool");
    }
}
