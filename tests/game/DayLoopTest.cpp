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
#include "hub/ActionController.h"
#include "game/GameController.h"
#include "game/Indicator.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/animation/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "support/KilledChild.h"
#include "game/TypeWriter.h"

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
        connections += ActionController::GameOver.Subscribe([this](int days, std::string indicator) {
            recorded.events.push_back("GameOver " + std::to_string(days) + " " + indicator);
        });
        connections += ActionController::OpenGameOverDialog.Subscribe([this](int days, bool isRecord) {
            recorded.events.push_back("OpenGameOverDialog " + std::to_string(days) + (isRecord ? " record" : ""));
        });
        GameScene::Register();
        SceneManager::LoadScene(GameScene::Name);
        driver.Step();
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
    Engine::ScopedConnections connections;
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
    Engine::ScopedConnections heard;
    heard += CORE::UI::CustomButton::Action_ButtonClick.Subscribe([&](std::string name) { order.push_back("click:" + name); });
    heard += ActionController::AnswerButtonPressed.Subscribe([&](IndicatorsValues, Direction direction) {
        order.push_back("answer:" + std::to_string(static_cast<int>(direction)));
    });
    Click("yes");
    Click("yes"); // the card is leaving: its buttons are dead
    heard.DisconnectAll();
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
    void PlayInChildAndKill(const std::function<void()>& play) { TestSupport::PlayInChildAndKill(play); }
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

// An answer is stored as one step with the day it earns, so a game left at any moment after it goes on
// after the answered card: it is never asked again, its changes never applied twice, and a fatal answer
// ends the game (counted once) on resuming.
TEST_F(KilledGame, KilledAfterAnAnswerGoesOnAfterTheAnsweredCard)
{
    struct Case {
        int question;
        const char* answer;
        double killAfter; // seconds after the click
        bool ends;
    };
    const Case cases[] = {
        {1, "later", 0.5, false}, // within the second's wait
        {1, "later", 1.2, false}, // the next card drawn
        {2, "ruin", 0.5, true},   // within the wait before the game over
        {2, "ruin", 1.1, true},   // within the game over's 0.2 s
        {2, "ruin", 1.5, true},   // after the game over
    };
    const int crimeStart = GameScene::IndicatorsSettings()[2]->StartValue();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.answer) + " killed after " + std::to_string(testCase.killAfter) + " s");
        PlayerData::SetGamesCount(0);
        PlayerData::SetAllDaysCount(0);
        recorded.events.clear();
        PlayInChildAndKill([&] {
            StartOn(testCase.question);
            Click(testCase.answer);
            driver.RunFor(testCase.killAfter);
        });
        Controller().StartGame();
        driver.RunFor(0.5);
        EXPECT_EQ(PlayerData::Answered(), std::nullopt);
        if (testCase.ends) {
            EXPECT_EQ(PlayerData::GamesCount(), 1) << "counted once, whenever the game was left";
            EXPECT_EQ(PlayerData::AllDaysCount(), 0);
            if (testCase.killAfter < 1.2) {
                EXPECT_EQ(recorded.events, (Strings{"GameOver 0 Finance", "OpenGameOverDialog 0"}));
                EXPECT_EQ(PlayerData::CurrentQuestionID(), -1);
            } else {
                EXPECT_EQ(Controller().Days(), 0) << "the finished game is over; Start began a new one";
                EXPECT_EQ(PlayerData::FinanceCount(), GameScene::IndicatorsSettings()[0]->StartValue());
            }
        } else {
            EXPECT_EQ(Controller().Days(), 1);
            EXPECT_EQ(PlayerData::DaysPerGameCount(), 1);
            EXPECT_EQ(IndicatorOf(IndicatorType::Crime)->CurrentValue(), crimeStart - 4) << "applied once";
            EXPECT_EQ(PlayerData::CrimeCount(), crimeStart - 4);
            const auto excluded = PlayerData::ExcludedQuestions();
            ASSERT_FALSE(excluded.empty());
            EXPECT_EQ(PlayerData::CurrentQuestionID(), excluded.back()) << "a drawn card, not the answered one again";
            EXPECT_EQ(Card().CurrentQuestion(), QuestionsStorage::GetQuestion(excluded.back()).get());
            EXPECT_EQ(PlayerData::GamesCount(), 0);
        }
        Controller().RestartGame();
        driver.RunFor(1.5);
        PlayerData::SetExcludedQuestions({});
        QuestionsStorage::SetQuestions(std::nullopt);
    }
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

namespace {

// Questions whose texts have the same length, so every card takes as long to type as the first.
const char* EvenBank = R"([
  {"1": {"question": {"en": "Raise the tax on salt?"},
         "answers": {"up": {"finance": 1, "authority": -1, "crime": 0, "military": 0, "science": 1},
                     "down": {"finance": -1, "authority": 1, "crime": 0, "military": 0, "science": -1}}}},
  {"2": {"question": {"en": "Open the north gates?"},
         "answers": {"up": {"finance": 1, "authority": -1, "crime": 0, "military": 1, "science": 0},
                     "down": {"finance": -1, "authority": 1, "crime": 0, "military": -1, "science": 0}}}},
  {"3": {"question": {"en": "Pave the royal roads?"},
         "answers": {"up": {"finance": 1, "authority": -1, "crime": 1, "military": 0, "science": 0},
                     "down": {"finance": -1, "authority": 1, "crime": -1, "military": 0, "science": 0}}}}
])";

bool IsParked(QuestionPanel& card)
{
    return !card.gameObject().ActiveSelf() && card.transform().Parent() &&
           card.transform().Parent()->gameObject().Name() == "QuestionPanelPool";
}

} // namespace

// An answer in the last moments of the typing used to let the show routine's "Ready" cut the leave
// animation short: the card froze half way off and each such day made new cards, buttons and stars.
TEST_F(DayLoop, AnAnswerJustBeforeTheTypingEndsStillSendsTheCardBackWithinASecond)
{
    QuestionsStorage::SetAllQuestions(Balance::Parse(EvenBank));
    PlayerData::SetCurrentQuestionID(-1);
    Controller().StartGame();
    // How long a card takes from being shown until it is ready, typed in full.
    double typing = 0;
    ASSERT_TRUE(driver.RunUntil([&] {
        typing += driver.FrameSeconds();
        Engine::Animator* animator = Card().gameObject().GetComponent<Engine::Animator>();
        return animator && animator->IsInState("Ready");
    }, 1200));

    std::size_t objectsAfterTheFirstDays = 0;
    for (int day = 0; day < 8; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        QuestionPanel& card = Card();
        Click(day % 2 == 0 ? "up" : "down");
        driver.RunFor(1.0 - driver.FrameSeconds());
        EXPECT_TRUE(IsParked(card)) << "the leave animation ends within the second the controller waits";
        ASSERT_TRUE(driver.RunUntil([&] { return Controller().Days() == day + 1; }, 120));
        if (day == 2)
            objectsAfterTheFirstDays = detail::AllObjects().size();
        if (day > 2) {
            EXPECT_EQ(detail::AllObjects().size(), objectsAfterTheFirstDays) << "nothing made for a new card";
        }
        // The next card was shown this frame: answer it 0.2 s before its typing ends.
        driver.RunFor(typing - 0.2);
        Engine::Animator* animator = Card().gameObject().GetComponent<Engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_FALSE(animator->IsInState("Ready")) << "the answer comes before the card is ready";
    }
    EXPECT_EQ(PlayerData::GamesCount(), 0);
}

// "New game" within the 1.2 s an answer takes to resolve (the wait and the game over's 0.2 s) abandons
// that game: it is not counted, no game over is announced, and Start begins a new game on day 0.
TEST_F(DayLoop, NewGameWhileAnAnswerResolvesAbandonsThatGame)
{
    struct Case {
        int question;
        const char* answer;
        double restartAfter;
    };
    const Case cases[] = {{1, "later", 0.3}, {1, "later", 0.95}, {2, "ruin", 0.5}, {2, "ruin", 1.1}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.answer) + " then New game after " + std::to_string(testCase.restartAfter) + " s");
        PlayerData::SetGamesCount(3);
        PlayerData::SetAllDaysCount(20);
        recorded.events.clear();
        StartOn(testCase.question);
        Click(testCase.answer);
        driver.RunFor(testCase.restartAfter);
        Controller().RestartGame();
        driver.RunFor(2);
        EXPECT_EQ(PlayerData::CurrentQuestionID(), -1);
        EXPECT_EQ(PlayerData::DaysPerGameCount(), 1);
        EXPECT_TRUE(recorded.events.empty()) << recorded.events.front();
        Controller().StartGame();
        driver.RunFor(0.6);
        EXPECT_EQ(Controller().Days(), 0);
        EXPECT_EQ(PlayerData::DaysPerGameCount(), 0);
        EXPECT_EQ(PlayerData::GamesCount(), 3);
        EXPECT_EQ(PlayerData::AllDaysCount(), 20);
        EXPECT_EQ(PlayerData::FinanceCount(), GameScene::IndicatorsSettings()[0]->StartValue());
        EXPECT_TRUE(recorded.events.empty());
        Controller().RestartGame();
        driver.RunFor(1.5);
    }
}

TEST_F(KilledGame, KilledBeforeTheFirstAnswerAfterNewGameResumesOnDayZero)
{
    PlayInChildAndKill([&] {
        StartOn(1);
        Answer("yes");
        Controller().RestartGame();
        driver.RunFor(1.2);
        Controller().StartGame();
        driver.RunFor(0.6);
    });
    EXPECT_GE(PlayerData::CurrentQuestionID(), 0);
    EXPECT_EQ(PlayerData::DaysPerGameCount(), 0);
    Controller().StartGame();
    EXPECT_EQ(Controller().Days(), 0);
}

// A bank update can take away the card a game was left on: the game goes on with a fresh card.
TEST_F(DayLoop, AStoredCardNoLongerInTheBankDrawsAFreshOne)
{
    for (const auto& settings : GameScene::IndicatorsSettings())
        PlayerData::SetIndicatorValue(settings->Type(), settings->StartValue() - 1);
    PlayerData::SetCurrentQuestionID(77);
    PlayerData::SetDaysPerGameCount(4);
    Controller().StartGame();
    EXPECT_TRUE(log.Contains("GameController: the stored question 77 is not in the question bank; a fresh card is drawn"));
    const int drawn = PlayerData::CurrentQuestionID();
    ASSERT_TRUE(QuestionsStorage::AllQuestions().Contains(drawn));
    EXPECT_EQ(Card().CurrentQuestion(), QuestionsStorage::GetQuestion(drawn).get());
    EXPECT_EQ(Controller().Days(), 4) << "the game itself goes on";
    EXPECT_EQ(IndicatorOf(IndicatorType::Finance)->CurrentValue(), GameScene::IndicatorsSettings()[0]->StartValue() - 1);
    driver.RunFor(0.6);
    Click(Card().Options().front()->Info().Name);
    driver.RunFor(1.3);
    EXPECT_EQ(PlayerData::DaysPerGameCount(), 5);
}
