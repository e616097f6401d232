// The balance report's endings: each game's ending as the game would choose it from its answers'
// marks, the share per player model, and the shipped bank reaching every ending or naming it rare.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/Ending.h"
#include "data/QuestionsStorage.h"
#include "support/DataStoreTest.h"
#include "tools/EndingReport.h"
#include "tools/GameRulesPlay.h"

namespace {

// 1 sets the feud with Varn or not; 2 clears it again.
const char* EndingBank = R"([
  {"1": {"question": {"en": "Varn's ambassador insults your hat."},
         "answers": {"expel": {"authority": 1, "set": ["hat_feud"]}, "smile": {"authority": -1}}}},
  {"2": {"question": {"en": "Varn offers peace."}, "answers": {"accept": {"finance": 1, "clear": ["hat_feud"]}}}},
  {"3": {"question": {"en": "Rain."}, "answers": {"keep": {}}}}
])";

// Each pair in answered is a card number and the index of the answer given, in the order played.
// That order matters, since a later answer can clear a mark that an earlier one set.
GameRulesGame EndedGame(int days, IndicatorType endedBy, std::vector<std::pair<int, int>> answered)
{
    GameRulesGame game;
    game.days = days;
    game.endedBy = endedBy;
    game.answered = std::move(answered);
    return game;
}

// Adds nothing to the shared fixture and only gives these tests their own suite name.
class EndingReportTest : public TestSupport::DataStoreTest {};

} // namespace

TEST_F(EndingReportTest, EachGameComesToTheEndingItsAnswersMarksAndDaysTell)
{
    const QuestionMap bank = Balance::Parse(EndingBank);
    EndingReport report(bank);
    struct Case {
        GameRulesGame game;
        const char* ending;
    };
    using enum IndicatorType;
    // The rows vary the emptied indicator, the length and the marks left at the end. Rows one and
    // two both end Finance on day 5 and differ by the feud. In row four card 2 clears a mark not
    // yet set, then card 1 sets it, so the feud still stands on day 40, while row five has the
    // same indicator and length without it.
    const Case cases[] = {
        {EndedGame(5, Finance, {{3, 0}, {1, 0}}), "finance_cheese_war"},         // "expel" sets the feud
        {EndedGame(5, Finance, {{1, 1}, {3, 0}}), "finance_empty_purse"},        // "smile" sets nothing
        {EndedGame(20, Finance, {{1, 0}, {2, 0}}), "finance_debtors_crown"},     // peace clears it again
        {EndedGame(40, Military, {{2, 0}, {1, 0}}), "military_varn_marches"},    // cleared before it was set
        {EndedGame(40, Military, {{3, 0}}), "military_last_regiment"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report.EndingOf(c.game), c.ending);
    GameRulesGame cut;
    // Only the day count is filled in, at the cap, and endedBy keeps its default, which is how a
    // game looks when no indicator ended it.
    cut.days = GameRulesPlay::MaxDaysPerGame;
    EXPECT_EQ(report.EndingOf(cut), "") << "a game cut before any indicator emptied has no ending";

    // Random gets three games with one ending and one with another, so 3 / 4 = 75% and 1 / 4 =
    // 25%. Thoughtful has a single game, hence 100%: shares are taken within a model, not over all
    // five games.
    for (int i = 0; i < 3; ++i)
        report.Add(PlayerModel::Random, cases[0].game);
    report.Add(PlayerModel::Random, cases[1].game);
    report.Add(PlayerModel::Thoughtful, cases[4].game);
    EXPECT_DOUBLE_EQ(report.Percent(PlayerModel::Random, "finance_cheese_war"), 75.0);
    EXPECT_DOUBLE_EQ(report.Percent(PlayerModel::Random, "finance_empty_purse"), 25.0);
    EXPECT_DOUBLE_EQ(report.Percent(PlayerModel::Thoughtful, "military_last_regiment"), 100.0);
    const auto unreached = report.Unreached();
    // The five games reached three different endings over both models. The rest must each be
    // counted once, either as unreached or as rare on purpose.
    EXPECT_EQ(unreached.size() + report.RareOnPurpose().size(), Ending::All().size() - 3);
    // The last two columns are the Random and Thoughtful shares. Thoughtful shows 0.0% because its
    // only game ended differently.
    EXPECT_NE(report.Markdown().find("| finance_cheese_war | Finance | any | `hat_feud` | 75.0% | 0.0% |"), std::string::npos)
        << report.Markdown();
}

TEST_F(EndingReportTest, TheShippedBankReachesEveryEndingOrNamesItRareOnPurpose)
{
    Balance::InitData();
    EndingReport report(QuestionsStorage::AllQuestions());
    for (PlayerModel model : {PlayerModel::Random, PlayerModel::Thoughtful}) {
        // Each model has its own play, and its 10000 games run on from one fresh installation
        // instead of starting anew every time.
        GameRulesPlay play(GameRulesPlay::FromGame(), model, 20270102u);
        play.StartFreshInstallation();
        for (int game = 0; game < 10000; ++game)
            report.Add(model, play.PlayGame());
    }
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // names of the unreached endings.
    EXPECT_EQ(report.Unreached(), std::vector<std::string>{}) << report.Markdown();
    for (const auto& rare : report.RareOnPurpose())
        EXPECT_NE(report.Markdown().find(rare + " ("), std::string::npos) << "named in the report: " << rare;
}
