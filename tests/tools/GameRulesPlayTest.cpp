#include "tools/GameRulesPlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenes/GameScene.h"
#include "core/Pseudorandom.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "data/QuestionsStorage.h"
#include "game/ActionController.h"
#include "game/GameController.h"
#include "game/QuestionPanel.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/Paths.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "tools/GameRulesReport.h"

namespace {

using Json = nlohmann::ordered_json;

std::string ShippedBank()
{
    std::ifstream file(Engine::Paths::AssetsDir() / "resources" / "state_questions.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shipped bank with every answer adding `extra` crime: in the game that drains the Crime indicator,
// so Crime ends most games there, whatever the simulator's rules (which add crime) say.
std::string CrimeShifted(const std::string& bank, int extra)
{
    Json parsed = Json::parse(bank);
    for (auto& element : parsed)
        for (auto& [number, question] : element.items())
            for (auto& [key, answer] : question["answers"].items())
                answer["crime"] = answer.value("crime", 0) + extra;
    return parsed.dump();
}

struct Outcome {
    int days = 0;
    std::string endedBy;
    std::vector<int> cards;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    out << outcome.days << " days, ended by " << outcome.endedBy << ", cards";
    for (int card : outcome.cards)
        out << ' ' << card;
    return out;
}

Outcome OutcomeOf(const GameRulesGame& game)
{
    Outcome outcome{game.days, game.endedBy ? ToString(*game.endedBy) : "none", {}};
    for (const auto& [card, answer] : game.answered)
        outcome.cards.push_back(card);
    return outcome;
}

// The real game scene (controller, indicator widgets, the player record in a fresh store) answering
// the cards the way a recorded game did.
class GameRulesPlaythrough : public TestSupport::DataStoreTest {
protected:
    GameRulesPlaythrough()
    {
        Engine::Screen::SetSize(1080, 1920);
        ActionController::GameOver.Subscribe(this, [this](int days, std::string indicator) {
            gameOvers.push_back({days, indicator, {}});
        });
    }
    ~GameRulesPlaythrough() override { ActionController::GameOver.Unsubscribe(this); }

    void LoadBank(const std::string& text) { QuestionsStorage::SetAllQuestions(Balance::Parse(text)); }

    // The simulation's games of one model, played from a fresh installation.
    std::vector<GameRulesGame> Simulate(PlayerModel model, int games, unsigned seed)
    {
        GameRulesPlay play(GameRulesPlay::FromGame(), model, seed);
        play.StartFreshInstallation();
        std::vector<GameRulesGame> played;
        for (int i = 0; i < games; ++i)
            played.push_back(play.PlayGame());
        return played;
    }

    // Replays the answers of each game through the game scene and returns what the game made of them.
    std::vector<Outcome> Replay(const std::vector<GameRulesGame>& games)
    {
        Engine::World::Reset();
        // A fresh installation: no games count, no asked questions.
        installations.push_back(std::make_unique<TestSupport::TempDataDir>());
        Engine::Preferences::ResetDefault();
        QuestionsStorage::SetQuestions(std::nullopt);
        CORE::Pseudorandom::ResetCounter();
        gameOvers.clear();
        GameScene::Register();
        Engine::SceneManager::LoadScene(GameScene::Name);
        driver.SetFrameSeconds(0.1f);
        driver.Step();
        std::vector<Outcome> outcomes;
        for (const auto& game : games) {
            GameController::Instance().StartGame();
            driver.RunFor(0.5);
            Outcome outcome;
            for (const auto& [card, answer] : game.answered) {
                const int shown = PlayerData::CurrentQuestionID();
                outcome.cards.push_back(shown);
                if (shown < 0)
                    break; // the game ended before the recorded one did
                const auto& answers = QuestionsStorage::GetQuestion(shown)->Answers();
                if (answer < 0 || answer >= static_cast<int>(answers.size()))
                    break;
                ActionController::AnswerButtonPressed.Raise(answers[static_cast<std::size_t>(answer)].second,
                                                            Direction::Left);
                driver.RunFor(1.3);
            }
            driver.RunFor(0.5);
            if (!gameOvers.empty()) {
                outcome.days = gameOvers.back().days;
                outcome.endedBy = gameOvers.back().endedBy;
            }
            gameOvers.clear();
            outcomes.push_back(outcome);
        }
        return outcomes;
    }

    std::vector<Outcome> gameOvers;
    std::vector<std::unique_ptr<TestSupport::TempDataDir>> installations;
};

} // namespace

// What the report's rules make of a bank is what the game makes of it: the same cards drawn, the same
// day counts and the same ending indicator, game after game, for both player models' answers.
TEST_F(GameRulesPlaythrough, TheGameScenePlaysTheSimulatedGamesToTheSameEnd)
{
    const std::string shipped = ShippedBank();
    ASSERT_FALSE(shipped.empty());
    struct Case {
        const char* name;
        std::string bank;
    } cases[] = {{"the shipped bank", shipped}, {"crime drained", CrimeShifted(shipped, 2)}};
    for (const auto& c : cases)
        for (PlayerModel model : {PlayerModel::Random, PlayerModel::Thoughtful}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::string(ToString(model)) + " player");
            LoadBank(c.bank);
            const auto simulated = Simulate(model, 6, 11);
            std::vector<Outcome> expected;
            for (const auto& game : simulated)
                expected.push_back(OutcomeOf(game));
            EXPECT_EQ(Replay(simulated), expected);
        }
}

// The verdict follows the game: a bank in which crime drains the Crime indicator fails on Crime (it
// ends most games), while the simulator, which adds crime, would see it as harmless.
TEST_F(GameRulesPlaythrough, VerdictFailsABankWhoseCrimeEndsMostRealGames)
{
    struct Case {
        const char* name;
        int extraCrime;
        bool crimeEndsMostGames;
    } cases[] = {{"the shipped bank", 0, false}, {"crime drained", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBank(CrimeShifted(ShippedBank(), c.extraCrime));
        GameRulesReport random(PlayerModel::Random);
        GameRulesReport thoughtful(PlayerModel::Thoughtful);
        for (GameRulesReport* report : {&random, &thoughtful})
            for (const auto& game : Simulate(report->Model(), BalanceGoal::GamesPerModel, 5))
                report->Add(game);
        const auto verdict = BalanceVerdict::Judge(random, thoughtful);
        bool crimeMiss = false;
        for (const auto& miss : verdict.misses)
            crimeMiss = crimeMiss || miss.find("random player: Crime ends") == 0;
        EXPECT_EQ(random.EndedPercent(IndicatorType::Crime) > 50, c.crimeEndsMostGames);
        if (c.crimeEndsMostGames) {
            EXPECT_FALSE(verdict.Meets());
            EXPECT_TRUE(crimeMiss);
        }
    }
}

namespace {

class GameRulesOnOneCard : public TestSupport::DataStoreTest {};

std::vector<IndicatorRule> Rules(int start, int bound, int financeStart = -1)
{
    std::vector<IndicatorRule> rules;
    for (IndicatorType type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                               IndicatorType::Military, IndicatorType::Science})
        rules.push_back({type, type == IndicatorType::Finance && financeStart >= 0 ? financeStart : start, bound});
    return rules;
}

} // namespace

// One card drawn every day, its answers' effects as the game applies them.
TEST_F(GameRulesOnOneCard, CrimeLowersClampsHoldAndTheEndingAnswerIsNoDay)
{
    struct Case {
        const char* name;
        const char* answers;
        std::vector<IndicatorRule> rules;
        PlayerModel model;
        int days;
        const char* endedBy;
        std::vector<int> values; // finance, authority, crime, military, science at the end
    } cases[] = {
        {"crime added by an answer drains Crime", R"({"a": {"crime": 3}})", Rules(10, 0), PlayerModel::Random, 3,
         "Crime", {10, 10, 0, 10, 10}},
        {"negative crime raises Crime up to its bound", R"({"a": {"crime": -4, "science": -3}})", Rules(10, 12),
         PlayerModel::Random, 3, "Science", {10, 10, 12, 10, 0}},
        {"a bound of 0 is twice the start value", R"({"a": {"finance": 7, "military": -5}})", Rules(10, 0),
         PlayerModel::Random, 1, "Military", {20, 10, 10, 0, 10}},
        {"each indicator starts at its own value", R"({"a": {"finance": -1}})", Rules(10, 0, 2), PlayerModel::Random,
         1, "Finance", {0, 10, 10, 10, 10}},
        {"two indicators empty at once: the first in order", R"({"a": {"science": -20, "authority": -20}})",
         Rules(10, 0), PlayerModel::Random, 0, "Authority", {10, 0, 10, 10, 0}},
        {"the thoughtful player keeps the weakest highest", R"({"hurt": {"finance": -3, "authority": -2}, "mild": {"authority": -1}})",
         Rules(10, 0), PlayerModel::Thoughtful, 9, "Authority", {10, 0, 10, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuestionsStorage::SetAllQuestions(Balance::Parse(
            std::string(R"([{"1": {"question": {"en": "q"}, "answers": )") + c.answers + "}}]"));
        GameRulesPlay play(c.rules, c.model, 3);
        play.StartFreshInstallation();
        const auto game = play.PlayGame();
        EXPECT_EQ(game.days, c.days);
        ASSERT_TRUE(game.endedBy.has_value());
        EXPECT_EQ(ToString(*game.endedBy), c.endedBy);
        EXPECT_EQ(game.values, c.values);
        EXPECT_EQ(game.answered.size(), static_cast<std::size_t>(c.days + 1));
        EXPECT_EQ(play.GamesCount(), 1);
    }
}

TEST_F(GameRulesOnOneCard, ThoughtfulTiesAreBrokenAtRandomAndAGameThatCannotEndIsCut)
{
    QuestionsStorage::SetAllQuestions(
        Balance::Parse(R"([{"1": {"question": {"en": "q"}, "answers": {"left": {"finance": 1}, "right": {"science": 1}}}}])"));
    GameRulesPlay play(Rules(10, 0), PlayerModel::Thoughtful, 8);
    play.StartFreshInstallation();
    const auto game = play.PlayGame();
    EXPECT_FALSE(game.endedBy.has_value());
    EXPECT_EQ(game.days, GameRulesPlay::MaxDaysPerGame);
    int left = 0;
    for (const auto& [card, answer] : game.answered)
        left += answer == 0;
    // Both leave the weakest at 10 on every day: either may be taken, and each is.
    EXPECT_GT(left, 300);
    EXPECT_LT(left, 700);
}

namespace {

// Synthetic games for the verdict: `days` and ending indicator per game, the last card the ending one.
GameRulesGame Synthetic(int days, IndicatorType endedBy, int endingCard)
{
    GameRulesGame game;
    game.days = days;
    game.endedBy = endedBy;
    for (int day = 0; day < days; ++day)
        game.answered.emplace_back((endingCard + 1 + day) % 40, 0);
    game.answered.emplace_back(endingCard, 0);
    return game;
}

struct SyntheticBank {
    int randomFirst = 15, randomSpread = 16;         // random games last first ... first + spread - 1 days
    int thoughtfulFirst = 30, thoughtfulSpread = 16; // likewise for the thoughtful player
    int crimeEvery = 5;                              // one game in this many ends by Crime, the rest in turn
    bool riskyCard = false;                          // card 99 ends one game in 40 and appears in no other
};

std::pair<GameRulesReport, GameRulesReport> Reports(const SyntheticBank& bank)
{
    GameRulesReport random(PlayerModel::Random);
    GameRulesReport thoughtful(PlayerModel::Thoughtful);
    const IndicatorType others[] = {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Military,
                                    IndicatorType::Science};
    for (int i = 0; i < BalanceGoal::GamesPerModel; ++i) {
        const IndicatorType ended = i % bank.crimeEvery == 0 ? IndicatorType::Crime : others[i % 4];
        const int card = bank.riskyCard && i % 40 == 0 ? 99 : i % 40;
        random.Add(Synthetic(bank.randomFirst + i % bank.randomSpread, ended, card));
        thoughtful.Add(Synthetic(bank.thoughtfulFirst + i % bank.thoughtfulSpread, ended, i % 40));
    }
    return {std::move(random), std::move(thoughtful)};
}

} // namespace

TEST(BalanceVerdict, MissesExactlyThePartsOfTheGoalABankFails)
{
    struct Case {
        const char* name;
        SyntheticBank bank;
        std::vector<std::string> misses; // the start of each expected line
    } cases[] = {
        {"balanced", {}, {}},
        {"random games too short", {.randomFirst = 5, .randomSpread = 16}, {"random player: average", "random player: "}},
        {"random games spread too wide", {.randomFirst = 2, .randomSpread = 45}, {"random player: "}},
        {"thoughtful games too long", {.thoughtfulFirst = 40, .thoughtfulSpread = 16}, {"thoughtful player: average"}},
        {"thoughtful gains too little", {.randomFirst = 18, .randomSpread = 14, .thoughtfulFirst = 30,
                                          .thoughtfulSpread = 2},
         {"thoughtful player: average 30.5 days, under 1.25 x"}},
        {"crime never ends a game", {.crimeEvery = 1000000},
         {"random player: Crime", "thoughtful player: Crime"}},
        {"crime ends a third of the games", {.crimeEvery = 3}, {"random player: Crime", "thoughtful player: Crime"}},
        {"one card far riskier than the median", {.riskyCard = true}, {"random player: 1 cards end games"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [random, thoughtful] = Reports(c.bank);
        const auto verdict = BalanceVerdict::Judge(random, thoughtful);
        ASSERT_EQ(verdict.misses.size(), c.misses.size()) << testing::PrintToString(verdict.misses);
        for (std::size_t i = 0; i < c.misses.size(); ++i)
            EXPECT_EQ(verdict.misses[i].rfind(c.misses[i], 0), 0u) << verdict.misses[i];
        EXPECT_EQ(verdict.Meets(), c.misses.empty());
    }
}

TEST(BalanceVerdict, FewerGamesThanTheGoalIsJudgedOnAreAMiss)
{
    GameRulesReport random(PlayerModel::Random);
    GameRulesReport thoughtful(PlayerModel::Thoughtful);
    auto [fullRandom, fullThoughtful] = Reports({});
    for (int i = 0; i < 100; ++i) {
        random.Add(Synthetic(15 + i % 16, static_cast<IndicatorType>(i % 5), i % 40));
        thoughtful.Add(Synthetic(30 + i % 16, static_cast<IndicatorType>(i % 5), i % 40));
    }
    EXPECT_TRUE(BalanceVerdict::Judge(fullRandom, fullThoughtful).Meets());
    const auto verdict = BalanceVerdict::Judge(random, thoughtful);
    ASSERT_EQ(verdict.misses.size(), 2u) << testing::PrintToString(verdict.misses);
    EXPECT_NE(verdict.misses[0].find("100 games played"), std::string::npos);
}

TEST(GameRulesReport, SurvivalIsTheShareOfGamesStillRunningAfterEachDay)
{
    GameRulesReport report(PlayerModel::Random);
    for (int days : {0, 2, 2, 5})
        report.Add(Synthetic(days, IndicatorType::Finance, 1));
    EXPECT_EQ(report.Survival(), (std::vector<double>{100, 75, 75, 25, 25, 25}));
    EXPECT_DOUBLE_EQ(report.AverageDays(), 9.0 / 4);
    EXPECT_DOUBLE_EQ(report.PercentWithin(2, 4), 50);
    // Card 1 ended every game; it appeared once per game, the other cards on the days before.
    const auto cards = report.Cards();
    ASSERT_FALSE(cards.empty());
    EXPECT_EQ(cards[0].number, 1);
    EXPECT_EQ(cards[0].gameOvers, 4);
    EXPECT_EQ(cards[0].appearances, 4);
}
