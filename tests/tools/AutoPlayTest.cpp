#include "tools/AutoPlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "data/Balance.h"
#include "data/PlayerData.h"
#include "data/QuestionsStorage.h"
#include "platform/services/Paths.h"
#include "platform/services/Random.h"
#include "platform/scenes/SceneManager.h"
#include "support/DataStoreTest.h"
#include "tools/AutoPlayScene.h"
#include "tools/AutoPlayStatistics.h"
#include "tools/TempDirectory.h"

namespace {

// A question of the bank text with one text for every language and the given answers' JSON.
std::string QuestionJson(int number, const std::string& answers)
{
    // Yields a complete one-key object, so ShipBank only has to join such texts with commas inside
    // brackets. An empty `answers` gives a question with no answers at all.
    return "{\"" + std::to_string(number) +
           "\":{\"question\":{\"en\":\"q\",\"ru\":\"q\",\"de\":\"q\",\"es\":\"q\",\"fr\":\"q\",\"pt_BR\":\"q\"},"
           "\"answers\":{" + answers + "}}}";
}

// Runs the simulator's scene on a bank of its own, shipped beside the real assets' settings, and keeps
// every game it reports.
class AutoPlayRun : public TestSupport::DataStoreTest {
protected:
    AutoPlayRun() : savedAssets(Engine::Paths::AssetsDir())
    {
        std::filesystem::create_directories(assets.Path() / "resources");
        std::filesystem::copy_file(savedAssets / "settings.json", assets.Path() / "settings.json");
        Engine::Paths::SetAssetsDir(assets.Path());
        connections += AutoPlay::GameFinished().Subscribe([this](const AutoPlayGame& game) { games.push_back(game); });
        connections += AutoPlay::Finished().Subscribe([this](const std::string& text) { finished.push_back(text); });
    }
    ~AutoPlayRun() override { Engine::Paths::SetAssetsDir(savedAssets); }

    void ShipBank(const std::vector<std::string>& questions)
    {
        std::string text = "[";
        for (std::size_t i = 0; i < questions.size(); ++i)
            text += (i ? "," : "") + questions[i];
        // Opening the stream truncates the file, so a later call replaces the bank. The temporary
        // stream closes at the end of the statement, leaving the whole text on disk before Play
        // starts.
        std::ofstream(assets.Path() / "resources" / "state_questions.json") << text << "]";
    }

    // The number of games is registered before the scene is loaded by name. One step is enough for
    // the entire simulation, and the tests read their results directly after this returns.
    void Play(int gamesForPlay)
    {
        AutoPlayScene::Register(gamesForPlay);
        Engine::SceneManager::LoadScene(AutoPlayScene::Name);
        driver.Step();
    }

    // Keeps the order in which the games were reported. The result is empty when no game had that
    // start value, so callers make sure of a match before relying on front().
    std::vector<AutoPlayGame> GamesAt(int startValue) const
    {
        std::vector<AutoPlayGame> found;
        for (const auto& game : games)
            if (game.startValue == startValue)
                found.push_back(game);
        return found;
    }

    std::vector<std::string> StatisticsLogged() const
    {
        std::vector<std::string> lines;
        // Matching only at position 0 picks the statistics out of the other info messages. A run
        // logs all its start values as one multi-line text, so a finished run gives one element
        // here, not 26.
        for (const auto& text : log.Texts(Engine::LogLevel::Info))
            if (text.rfind("Value= ", 0) == 0)
                lines.push_back(text);
        return lines;
    }

    std::filesystem::path savedAssets;
    TempDirectory assets{"quorvane-autoplay-test"};
    std::vector<AutoPlayGame> games;
    std::vector<std::string> finished;
    Engine::ScopedConnections connections;
};

} // namespace

TEST(AutoPlayStatistics, WorkedLineForThreeGamesAtStartValueSeven)
{
    // The sum 68 over 3 games is 22.67, shown as 22. Only 25 lies within the wanted 20 to 30,
    // since 31 is just past the end, giving 1 of 3, or 33%.
    EXPECT_EQ(AutoPlayStatistics::Line(7, {12, 25, 31}, 3),
              "Value= 7; All Games With Conditions Count= 1(33%); Average Questions Value = 22; "
              "Max Questions Value= 31; Min Questions Count= 12\n");
}

TEST(AutoPlayStatistics, BothEndsOfTheWantedLengthsCountAndSharesRoundDown)
{
    // The first case puts 20 and 30 on the limits and both count. The second puts 19 and 31 just
    // outside, leaving one game, and 70 / 3 becomes 23. In the third, 2 of 3 is 66%, not 67%, and
    // 44 / 3 becomes 14.
    struct Case {
        std::vector<int> lengths;
        const char* expected;
    } cases[] = {
        {{20, 30, 25}, "Value= 9; All Games With Conditions Count= 3(100%); Average Questions Value = 25; "
                       "Max Questions Value= 30; Min Questions Count= 20\n"},
        {{19, 31, 20}, "Value= 9; All Games With Conditions Count= 1(33%); Average Questions Value = 23; "
                       "Max Questions Value= 31; Min Questions Count= 19\n"},
        {{21, 22, 1}, "Value= 9; All Games With Conditions Count= 2(66%); Average Questions Value = 14; "
                      "Max Questions Value= 22; Min Questions Count= 1\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoPlayStatistics::Line(9, c.lengths, 3), c.expected);
}

TEST_F(AutoPlayRun, EveryStartValueFromFiveToThirtyIsPlayedAndLoggedOnceAtTheEnd)
{
    // One finance point a day: every game at start value s lasts exactly s questions, the last included.
    ShipBank({QuestionJson(1, "\"spend\":{\"finance\":-1}"), QuestionJson(2, "\"pay\":{\"finance\":-1}"),
              QuestionJson(3, "\"buy\":{\"finance\":-1}")});
    Play(3);

    std::string expected;
    // With every game at s equally long, average, maximum and minimum are all s, and the share
    // jumps from 0% to 100% at s = 20. The lines are joined into one string because the run
    // reports them together.
    for (int s = 5; s <= 30; ++s) {
        const bool wanted = s >= 20 && s <= 30;
        expected += "Value= " + std::to_string(s) + "; All Games With Conditions Count= " + (wanted ? "3(100%)" : "0(0%)") +
                    "; Average Questions Value = " + std::to_string(s) + "; Max Questions Value= " + std::to_string(s) +
                    "; Min Questions Count= " + std::to_string(s) + "\n";
    }
    EXPECT_EQ(StatisticsLogged(), std::vector<std::string>{expected});
    EXPECT_EQ(finished, std::vector<std::string>{expected});
    // Start values 5 to 30 are 26 values with 3 games each, so 78 games. Indexes count from 0
    // within a start value, which makes the last one 2.
    ASSERT_EQ(games.size(), 26u * 3);
    EXPECT_EQ(games.back().gameIndex, 2);
    EXPECT_EQ(GamesAt(25).front().EndedBy(), IndicatorType::Finance);

    auto* label = Engine::FindObjectOfType<Engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "2") << "the label shows the index of the last game simulated";
}

TEST_F(AutoPlayRun, DeltasAreAddedAsTheyStandAndBoundedOnlyFromAbove)
{
    // Each bank has a single question with a single answer, so random draws cannot change the
    // outcome. For the military row, 7 goes 4, 1, -2 in three days, while authority only reaches
    // 10, below its bound of 14.
    struct Case {
        const char* answer;
        int startValue;
        IndicatorType observed;
        int value; // the simulated value of `observed` the games end with
        IndicatorType endedBy;
    } cases[] = {
        // One day: a +4 crime answer raises the simulated crime by 4, below the bound of twice the start value.
        {"\"pardon\":{\"crime\":4,\"finance\":-100}", 5, IndicatorType::Crime, 9, IndicatorType::Finance},
        {"\"pardon\":{\"crime\":4,\"finance\":-100}", 30, IndicatorType::Crime, 34, IndicatorType::Finance},
        // Six days at start value 6: crime stops at the bound 12.
        {"\"pardon\":{\"crime\":4,\"finance\":-1}", 6, IndicatorType::Crime, 12, IndicatorType::Finance},
        // Crime taken away empties it; there is no lower bound, so the value ends far below 0.
        {"\"arrest\":{\"crime\":-100,\"science\":2}", 10, IndicatorType::Crime, -90, IndicatorType::Crime},
        // Every other value has the same bound: eight days of +50 finance leave it at 16.
        {"\"mint\":{\"finance\":50,\"science\":-1}", 8, IndicatorType::Finance, 16, IndicatorType::Science},
        {"\"drill\":{\"military\":-3,\"authority\":1}", 7, IndicatorType::Military, -2, IndicatorType::Military},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without clearing, GamesAt could also return games of an earlier case with the same start
        // value and break the count of 2.
        games.clear();
        Engine::World::Reset();
        // Dropping the pool makes the next run draw from the bank shipped below; questions left in
        // it would be played first, with the previous case's answers.
        QuestionsStorage::SetQuestions(std::nullopt);
        ShipBank({QuestionJson(1, c.answer)});
        Play(2);
        const auto played = GamesAt(c.startValue);
        ASSERT_EQ(played.size(), 2u);
        for (const auto& game : played) {
            EXPECT_EQ(game.Value(c.observed), c.value);
            EXPECT_EQ(game.EndedBy(), c.endedBy);
        }
    }
}

TEST_F(AutoPlayRun, NoGamesToPlayIsRefusedWithAClearMessage)
{
    // The bank is playable, so the refusal can only come from the count of 0. Neither signal may
    // fire, not even Finished with an empty text.
    ShipBank({QuestionJson(1, "\"spend\":{\"finance\":-1}")});
    Play(0);
    EXPECT_TRUE(log.Contains(
        "AutoPlay: m_GamesForPlay is 0; at least 1 game per start value is needed, so nothing is simulated"));
    EXPECT_TRUE(StatisticsLogged().empty());
    EXPECT_TRUE(games.empty());
    EXPECT_TRUE(finished.empty());
}

TEST_F(AutoPlayRun, SharesTheGamesQuestionPoolAndNeverAppendsToTheAskedList)
{
    // Every game takes at least five one-point days, so even the first game draws more than once
    // and reaches the refill.
    ShipBank({QuestionJson(1, "\"a\":{\"finance\":-1}"), QuestionJson(2, "\"b\":{\"finance\":-1}"),
              QuestionJson(3, "\"c\":{\"finance\":-1}")});
    PlayerData::SetExcludedQuestions({1, 2});
    Play(1);
    // The first draw takes the one question left; the refill at the second empties the stored list.
    EXPECT_TRUE(PlayerData::ExcludedQuestions().empty());
    EXPECT_EQ(PlayerData::GamesCount(), 0) << "the simulator writes nothing of the game's statistics";
}

// The pool outlives a bank reload with the old bank's questions, and the simulator plays those first,
// with their own answers, until the refill brings the new bank's.
TEST_F(AutoPlayRun, APoolLeftFromAnEarlierBankIsPlayedWithItsOwnQuestions)
{
    QuestionsStorage::SetAllQuestions(Balance::Parse("[" + QuestionJson(7, "\"ruin\":{\"finance\":-100}") + "," +
                                                     QuestionJson(8, "\"crash\":{\"finance\":-100}") + "]"));
    // The two lengths of 1 below depend on exactly two old questions: the games at start values 5
    // and 6 use up one each, and the game at 7 is the first to need a refill.
    ASSERT_EQ(QuestionsStorage::Questions().Size(), 2u);
    ShipBank({QuestionJson(1, "\"spend\":{\"finance\":-1}")});
    Play(1);
    ASSERT_EQ(games.size(), 26u);
    EXPECT_EQ(GamesAt(5).front().questionsCount, 1) << "the old bank's first question ends the game at once";
    EXPECT_EQ(GamesAt(6).front().questionsCount, 1);
    for (int s = 7; s <= 30; ++s)
        EXPECT_EQ(GamesAt(s).front().questionsCount, s) << "then the shipped bank's, one finance point a day";
}

TEST_F(AutoPlayRun, AGameNoAnswerCanEndIsCutAtTheBound)
{
    // Neither question lowers a value: one only raises science, the other has no answers. No
    // indicator can therefore reach 0, and the cut is the only way out of the loop.
    ShipBank({QuestionJson(1, "\"rest\":{\"science\":1}"), QuestionJson(2, "")});
    Play(1);
    ASSERT_EQ(games.size(), 26u);
    for (const auto& game : games) {
        EXPECT_EQ(game.questionsCount, AutoPlay::MaxQuestionsPerGame);
        EXPECT_FALSE(game.EndedBy().has_value());
    }
    // Question 2 comes up again and again over 26 long games, yet its warning must appear once.
    // The cut games still count, so the statistics are logged as usual.
    EXPECT_EQ(log.Count("AutoPlay: question 2 has no answers; it counts as a day that changes nothing"), 1u);
    EXPECT_EQ(log.Count("AutoPlay: a game at start value 5 lasted 1000 questions without an empty value; such games "
                        "are cut there"),
              1u);
    EXPECT_EQ(StatisticsLogged().size(), 1u);
}

// The simulator plays the story as the game does: the spending card schedules its ruinous sequel for
// the next day, which no draw would give, so every game ends on its second question.
TEST_F(AutoPlayRun, AScheduledFollowUpTakesItsDaysPlace)
{
    ShipBank({QuestionJson(1, "\"spend\":{\"finance\":-1,\"follow_up\":{\"card\":2,\"days\":1}}"),
              "{\"2\":{\"question\":{\"en\":\"q\"},\"scheduled_only\":true,\"answers\":{\"ruin\":{\"finance\":-100}}}}"});
    Play(2);
    ASSERT_EQ(games.size(), 52u);
    for (const auto& game : games) {
        EXPECT_EQ(game.questionsCount, 2) << "start value " << game.startValue;
        EXPECT_EQ(game.EndedBy(), IndicatorType::Finance);
    }
}
