// The balance report's story chains: which cards form a chain, how often games reach them, the days
// between a card and its setup, and a sequel that came first.

#include "tools/ChainReport.h"

#include <gtest/gtest.h>

#include "data/Balance.h"

namespace {

// 1 schedules 2; 3 sets the mark that opens 4; 5 is plain.
const char* ReportBank = R"([
  {"1": {"question": {"en": "Setup"}, "answers": {"go": {"finance": 1, "follow_up": {"card": 2, "days": [2, 4]}}, "no": {}}}},
  {"2": {"question": {"en": "Sequel"}, "scheduled_only": true, "answers": {"x": {}}}},
  {"3": {"question": {"en": "Opener"}, "answers": {"open": {"set": ["door"]}, "no": {}}}},
  {"4": {"question": {"en": "Behind the door"}, "requires": ["door"], "answers": {"x": {}}}},
  {"5": {"question": {"en": "Plain"}, "answers": {"x": {}}}}
])";

// The list position stands for the day: the first card falls on day 0, so five cards give days =
// 4. Each card gets answer index 0, so only the order and the gaps between cards vary between the
// games.
GameRulesGame Played(std::vector<int> cards)
{
    GameRulesGame game;
    for (int card : cards)
        game.answered.emplace_back(card, 0);
    game.days = static_cast<int>(cards.size()) - 1;
    return game;
}

} // namespace

TEST(ChainReport, ReachDaysAfterTheSetupAndSequelsThatCameFirst)
{
    const QuestionMap bank = Balance::Parse(ReportBank);
    ChainReport report(bank);
    ASSERT_EQ(report.Chains().size(), 2u) << "the plain card is in no chain";
    // A chain lists its setup first and the sequel after it, so index 1 below is the card that
    // depends on index 0.
    EXPECT_EQ(report.Chains()[0][0].number, 1);
    EXPECT_EQ(report.Chains()[0][1].number, 2);
    // The two chains are linked in different ways, card 2 by a scheduled follow-up and card 4 by a
    // required mark, yet both must name their setup here.
    EXPECT_EQ(report.Chains()[0][1].setups, std::vector<int>{1});
    EXPECT_EQ(report.Chains()[1][1].setups, std::vector<int>{3});

    report.Add(PlayerModel::Random, Played({5, 1, 5, 5, 2})); // 2 three days after 1
    report.Add(PlayerModel::Random, Played({1, 5, 2, 3, 4})); // 2 two days after 1, 4 one after 3
    report.Add(PlayerModel::Random, Played({4, 5, 3}));       // 4 before its opener
    report.Add(PlayerModel::Random, Played({5}));
    // All four Random games count, also those without card 2, so reaching it in two gives 50%. The
    // gaps are 4 - 1 = 3 and 2 - 0 = 2 days, which average 2.5.
    const auto sequel = report.FiguresOf(PlayerModel::Random, 2);
    EXPECT_EQ(sequel.games, 4);
    EXPECT_EQ(sequel.reached, 2);
    EXPECT_DOUBLE_EQ(sequel.ReachedPercent(), 50.0);
    EXPECT_DOUBLE_EQ(sequel.AverageDaysAfter(), 2.5);
    EXPECT_EQ(sequel.fewestDays, 2);
    EXPECT_EQ(sequel.mostDays, 3);
    EXPECT_EQ(sequel.beforeSetup, 0);
    // Card 4 comes one day after card 3 in the second game and two days before it in the third.
    // Both count as reached, but only the first of them counts as after the setup.
    const auto opened = report.FiguresOf(PlayerModel::Random, 4);
    EXPECT_EQ(opened.reached, 2);
    EXPECT_EQ(opened.afterSetup, 1);
    EXPECT_EQ(opened.beforeSetup, 1);
    EXPECT_EQ(report.FiguresOf(PlayerModel::Thoughtful, 2).games, 0) << "each model on its own";

    const std::string markdown = report.Markdown(bank);
    EXPECT_NE(markdown.find("| 2 | 1 | 50.0% | 2.5 (2-3) | 0 |"), std::string::npos) << markdown;
    // The average stays at 1.0 (1-1) because the game where card 4 came first adds to the last
    // column and not to the days.
    EXPECT_NE(markdown.find("| 4 | 3 | 50.0% | 1.0 (1-1) | 1 |"), std::string::npos) << markdown;
    // A bank without chains gives no text at all, not even a heading.
    EXPECT_TRUE(ChainReport(Balance::Parse(R"([{"5": {"question": {"en": "Plain"}, "answers": {"x": {}}}}])"))
                    .Markdown(bank)
                    .empty());
}
