#include "tools/GameRulesPlay.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
#include "hub/ActionController.h"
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

// The shipped bank with story fields on many cards, so that a few games meet every kind: every fifth
// card's first answer sets a mark and schedules the next card one to four days on (every other one
// comes only so), the card after that needs the mark, and every seventh card waits for a Finance of at
// most 12.
std::string WithStory(const std::string& bank)
{
    Json parsed = Json::parse(bank);
    for (auto& element : parsed)
        for (auto& [key, question] : element.items()) {
            const auto number = std::atoi(key.c_str());
            if (key == "story" || !question.contains("answers") || question["answers"].empty())
                continue;
            if (number % 5 == 0) {
                auto& first = question["answers"].begin().value();
                first["set"] = Json::array({"mark_" + key});
                first["follow_up"] = Json{{"card", number + 1}, {"days", Json::array({1, 4})}};
            } else if (number % 10 == 1) { // the other follow-ups may also be drawn
                question["scheduled_only"] = true;
            } else if (number % 5 == 2) {
                question["requires"] = Json::array({"mark_" + std::to_string(number - 2)});
            }
            if (number % 7 == 0)
                question["range"] = Json{{"finance", Json{{"max", 12}}}};
        }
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
        connections += ActionController::GameOver.Subscribe([this](int days, std::string indicator) {
            gameOvers.push_back({days, indicator, {}});
        });
    }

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

    // The reports of both models over as many games as the verdict is judged on.
    std::pair<GameRulesReport, GameRulesReport> SimulateBothModels()
    {
        std::pair<GameRulesReport, GameRulesReport> reports{GameRulesReport(PlayerModel::Random),
                                                            GameRulesReport(PlayerModel::Thoughtful)};
        for (GameRulesReport* report : {&reports.first, &reports.second})
            for (const auto& game : Simulate(report->Model(), BalanceGoal::GamesPerModel, 5))
                report->Add(game);
        return reports;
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
    Engine::ScopedConnections connections;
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
    } cases[] = {{"the shipped bank", shipped},
                 {"crime drained", CrimeShifted(shipped, 2)},
                 {"story fields on many cards", WithStory(shipped)}};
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

// The verdict follows the game: on the shipped bank Crime ends its share of games and the verdict has
// nothing to say about it, while a bank in which crime drains the Crime indicator fails on Crime (it
// ends most games there), though the simulator, which adds crime, would see it as harmless. The games
// judged are those the playthrough above shows the game scene to play the same way.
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
        auto [random, thoughtful] = SimulateBothModels();
        const auto verdict = BalanceVerdict::Judge(random, thoughtful);
        bool crimeMiss = false;
        for (const auto& miss : verdict.misses)
            crimeMiss = crimeMiss || miss.find("random player: Crime ends") == 0;
        EXPECT_EQ(random.EndedPercent(IndicatorType::Crime) > 50, c.crimeEndsMostGames);
        EXPECT_EQ(crimeMiss, c.crimeEndsMostGames) << testing::PrintToString(verdict.misses);
        if (c.crimeEndsMostGames) {
            EXPECT_FALSE(verdict.Meets());
        }
    }
}

// The bound on a card's risk keeps sampling noise out of the verdict but hides no card that is truly
// deadly: one card of the shipped bank whose every answer empties an indicator from its start misses
// the risk goal for both players, by its number. The card is one drawn at any time: a card drawn only
// in some state (a range, a story condition) meets the indicator away from its start.
TEST_F(GameRulesPlaythrough, VerdictFailsABankWithOneDeadlyCard)
{
    Json bank = Json::parse(ShippedBank());
    Json* card = nullptr;
    for (auto& entry : bank) {
        const Json& fields = entry.begin().value();
        if (fields.contains("answers") && !fields.contains("range") && !fields.contains("requires") &&
            !fields.contains("excludes") && !fields.contains("scheduled_only")) {
            card = &entry;
            break;
        }
    }
    ASSERT_NE(card, nullptr);
    const std::string deadly = card->begin().key();
    int cost = 0;
    for (auto& [key, answer] : card->begin().value()["answers"].items()) {
        answer = Json::object();
        answer["military"] = -12 - cost; // different effects, so no two answers are twins
        cost += 1;
    }
    LoadBank(bank.dump());
    auto [random, thoughtful] = SimulateBothModels();
    const auto verdict = BalanceVerdict::Judge(random, thoughtful);
    EXPECT_FALSE(verdict.Meets());
    for (const GameRulesReport* report : {&random, &thoughtful}) {
        SCOPED_TRACE(std::string(ToString(report->Model())));
        const auto risky = report->OverTheRiskLimit();
        ASSERT_FALSE(risky.beyondNoise.empty()) << testing::PrintToString(verdict.misses);
        EXPECT_EQ(std::to_string(risky.beyondNoise.front().number), deadly);
        EXPECT_GT(risky.beyondNoise.front().Risk(), 0.9);
        bool named = false;
        for (const auto& miss : verdict.misses)
            named = named || (miss.rfind(std::string(ToString(report->Model())) + " player: ", 0) == 0 &&
                              miss.find("beyond sampling noise: " + deadly + " (") != std::string::npos);
        EXPECT_TRUE(named) << testing::PrintToString(verdict.misses);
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

// A play keeps its own table of the answers' effects: a new bank, once the installation starts afresh on
// it, is played with its own answers, not the table of the bank before.
TEST_F(GameRulesOnOneCard, AFreshInstallationOnAnotherBankPlaysThatBanksAnswers)
{
    auto bank = [](const char* answers) {
        return Balance::Parse(std::string(R"([{"1": {"question": {"en": "q"}, "answers": )") + answers + "}}]");
    };
    GameRulesPlay play(Rules(10, 0), PlayerModel::Random, 3);
    QuestionsStorage::SetAllQuestions(bank(R"({"a": {"finance": -5}})"));
    play.StartFreshInstallation();
    const auto first = play.PlayGame();
    EXPECT_EQ(first.days, 1);
    EXPECT_EQ(first.values, (std::vector<int>{0, 10, 10, 10, 10}));
    QuestionsStorage::SetAllQuestions(bank(R"({"a": {"crime": 2}, "b": {"crime": 2}})"));
    play.StartFreshInstallation();
    const auto second = play.PlayGame();
    EXPECT_EQ(second.days, 4);
    ASSERT_TRUE(second.endedBy.has_value());
    EXPECT_EQ(*second.endedBy, IndicatorType::Crime);
    EXPECT_EQ(second.values, (std::vector<int>{10, 10, 0, 10, 10}));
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

TEST(GameRulesReport, CardsComeInNumberOrderWithEveryAppearanceCounted)
{
    GameRulesReport report(PlayerModel::Random);
    for (const auto& answered : std::vector<std::vector<int>>{{30, 5}, {17, 30}, {5, 30, 17}}) {
        GameRulesGame game;
        for (int number : answered)
            game.answered.emplace_back(number, 0);
        game.endedBy = IndicatorType::Science;
        report.Add(game);
    }
    struct Expected {
        int number, appearances, gameOvers;
    } expected[] = {{5, 2, 1}, {17, 2, 1}, {30, 3, 1}};
    const auto cards = report.Cards();
    ASSERT_EQ(cards.size(), std::size(expected));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(expected[i].number);
        EXPECT_EQ(cards[i].number, expected[i].number);
        EXPECT_EQ(cards[i].appearances, expected[i].appearances);
        EXPECT_EQ(cards[i].gameOvers, expected[i].gameOvers);
        EXPECT_EQ(cards[i].endedBy[static_cast<std::size_t>(IndicatorType::Science)], expected[i].gameOvers);
    }
}

TEST(GameRulesReport, CardRiskBoundsAreWilsonScoreBounds)
{
    struct Case {
        int gameOvers, appearances;
        double lower, upper;
    } cases[] = {
        {50, 1000, 0.0398274, 0.0626014},
        {0, 100, 0.0, 0.0263473},
        {100, 100, 0.9736527, 1.0},
        {3, 10, 0.1268669, 0.5583219}, // few appearances: a wide interval, yet clearly above 3%
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gameOvers) + " of " + std::to_string(c.appearances));
        const GameRulesReport::CardRisk card{1, c.appearances, c.gameOvers, {}};
        EXPECT_NEAR(card.Lower(BalanceGoal::RiskConfidenceZ), c.lower, 1e-6);
        EXPECT_NEAR(card.Upper(BalanceGoal::RiskConfidenceZ), c.upper, 1e-6);
        EXPECT_LE(card.Lower(BalanceGoal::RiskConfidenceZ), card.Risk());
        EXPECT_GE(card.Upper(BalanceGoal::RiskConfidenceZ), card.Risk());
    }
}

namespace {

// A report in which every card has its own appearances and game overs: each appearance is a game of
// that one card, ended on it (a game over) or cut there.
GameRulesReport ReportOfCards(PlayerModel model, const std::vector<std::pair<int, int>>& gameOversOfAppearances)
{
    GameRulesReport report(model);
    int number = 0;
    for (const auto& [gameOvers, appearances] : gameOversOfAppearances) {
        ++number;
        for (int i = 0; i < appearances; ++i) {
            GameRulesGame game;
            game.answered.emplace_back(number, 0);
            if (i < gameOvers)
                game.endedBy = IndicatorType::Military;
            report.Add(game);
        }
    }
    return report;
}

std::vector<std::string> RiskLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (line.find("cards end games more than") != std::string::npos ||
            line.find("only within sampling noise") != std::string::npos)
            found.push_back(line);
    return found;
}

} // namespace

// Two hundred ordinary cards at 2% (a limit of 6%) beside the cards of each case, last in number order.
// A card over the limit by no more than its sampling spread is named in a note, not a miss; one that is
// over it beyond that spread misses, however few its appearances.
TEST(BalanceVerdict, ACardMissesTheRiskGoalOnlyWhenItIsOverTheLimitBeyondSamplingNoise)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cards; // game overs, appearances
        std::vector<std::string> misses;        // the start of each expected line about card risk
        std::vector<std::string> notes;
    } cases[] = {
        {"every card at its limit or under", {{60, 1000}, {30, 1000}}, {}, {}},
        {"a card at 7% in a thousand appearances", {{70, 1000}}, {}, {"random player: 1 cards are above the limit"}},
        {"a card at 10% in a thousand appearances", {{100, 1000}}, {"random player: 1 cards end games more than"}, {}},
        {"a deadly card seen ten times", {{5, 10}}, {"random player: 1 cards end games more than"}, {}},
        {"a card at 20% seen five times", {{1, 5}}, {}, {"random player: 1 cards are above the limit"}},
        {"one of each",
         {{100, 1000}, {70, 1000}},
         {"random player: 1 cards end games more than 3 x the median card's 2.0% of appearances (6.0%) beyond "
          "sampling noise: 201 (10.0%, at least 8.5%)"},
         {"random player: 1 cards are above the limit of 6.0% only within sampling noise (95% lower bound under it): "
          "202 (7.0%, at least 5.8%)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> cards(200, {20, 1000});
        cards.insert(cards.end(), c.cards.begin(), c.cards.end());
        const auto random = ReportOfCards(PlayerModel::Random, cards);
        const auto thoughtful = ReportOfCards(PlayerModel::Thoughtful, std::vector<std::pair<int, int>>(200, {20, 1000}));
        EXPECT_DOUBLE_EQ(random.OverTheRiskLimit().limit, 0.06);
        const auto verdict = BalanceVerdict::Judge(random, thoughtful);
        const auto misses = RiskLines(verdict.misses);
        const auto notes = RiskLines(verdict.notes);
        ASSERT_EQ(misses.size(), c.misses.size()) << testing::PrintToString(verdict.misses);
        ASSERT_EQ(notes.size(), c.notes.size()) << testing::PrintToString(verdict.notes);
        for (std::size_t i = 0; i < c.misses.size(); ++i)
            EXPECT_EQ(misses[i].rfind(c.misses[i], 0), 0u) << misses[i];
        for (std::size_t i = 0; i < c.notes.size(); ++i)
            EXPECT_EQ(notes[i].rfind(c.notes[i], 0), 0u) << notes[i];
        const auto risky = random.OverTheRiskLimit();
        EXPECT_EQ(risky.beyondNoise.size() + risky.withinNoise.size(), c.misses.size() + c.notes.size());
    }
}
