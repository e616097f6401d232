/*
 * Feeds hand-made games into BalanceReport and checks what it derives from them: the figures per
 * start value, the goal verdict, the Markdown table and the SVG picture. The Game helper builds a
 * finished game from its length and the indicator that ended it, so no simulation runs. Games are
 * grouped by start value as they are added, and RunFor, Table and Svg then read those groups.
 */
#include "tools/BalanceReport.h"

#include <gtest/gtest.h>

namespace {

// A game of this length at the start value, ended by the indicator (none: cut at the bound).
AutoPlayGame Game(int startValue, int length, std::optional<IndicatorType> endedBy)
{
    // All five values start at 1, so none counts as empty; the switch then brings one down to 0 or
    // below, which makes it the ending indicator. The mix of 0, -1 and -2 covers both exactly
    // empty and overshot values. With no indicator given, all stay positive.
    AutoPlayGame game{startValue, 0, length, 1, 1, 1, 1, 1};
    if (endedBy) {
        switch (*endedBy) {
        case IndicatorType::Finance: game.finance = 0; break;
        case IndicatorType::Authority: game.authority = -2; break;
        case IndicatorType::Crime: game.crime = 0; break;
        case IndicatorType::Military: game.military = -1; break;
        case IndicatorType::Science: game.science = 0; break;
        }
    }
    return game;
}

constexpr IndicatorType AllFive[] = {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                                     IndicatorType::Military, IndicatorType::Science};

} // namespace

TEST(BalanceReport, CountsLengthsAndEndingsPerStartValue)
{
    // Lengths 18 to 27 add up to 225, so the average 22.5 is reported as 22. Only 18 and 19 miss
    // the wanted range, giving 80%, and the index modulo 5 lets each indicator end two of the ten
    // games.
    BalanceReport report;
    for (int i = 0; i < 10; ++i)
        report.Add(Game(12, 18 + i, AllFive[i % 5])); // 18 ... 27: eight of them within 20-30
    report.Add(Game(13, 40, IndicatorType::Crime));

    const auto* run = report.RunFor(12);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->games, 10);
    EXPECT_EQ(run->Average(), 22);
    EXPECT_EQ(run->shortest, 18);
    EXPECT_EQ(run->longest, 27);
    EXPECT_DOUBLE_EQ(run->WantedPercent(), 80.0);
    for (IndicatorType type : AllFive)
        EXPECT_DOUBLE_EQ(run->EndedPercent(type), 20.0);
    EXPECT_TRUE(run->MeetsGoal());
    EXPECT_EQ(report.RunFor(13)->games, 1);
    EXPECT_EQ(report.RunFor(14), nullptr);

    const std::string table = report.Table(12);
    EXPECT_NE(table.find("| **12** (game) | 10 | 22 | 80.0% | 18 | 27 | 20.0% | 20.0% | 20.0% | 20.0% | 20.0% | 0 | yes |"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("| 13 | 1 | 40 | 0.0% | 40 | 40 | 0.0% | 0.0% | 100.0% | 0.0% | 0.0% | 0 |  |"), std::string::npos)
        << table;
}

TEST(BalanceReport, GoalNeedsTheAverageTheShareAndNoDominantIndicator)
{
    // Cases one, two and four all average 25, so the verdict turns on something else: Finance
    // ending 2 of 5 games in the second, and only one length of five within 20-30 in the fourth.
    // The third averages 85 / 5 = 17.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::optional<IndicatorType>>> games;
        bool meets;
    } cases[] = {
        {"even endings around 25", {{25, IndicatorType::Finance}, {24, IndicatorType::Authority}, {26, IndicatorType::Crime},
                                    {23, IndicatorType::Military}, {27, IndicatorType::Science}}, true},
        {"one indicator ends 40%", {{25, IndicatorType::Finance}, {24, IndicatorType::Finance}, {26, IndicatorType::Crime},
                                    {23, IndicatorType::Military}, {27, IndicatorType::Science}}, false},
        {"too short on average", {{15, IndicatorType::Finance}, {14, IndicatorType::Authority}, {21, IndicatorType::Crime},
                                  {13, IndicatorType::Military}, {22, IndicatorType::Science}}, false},
        {"average fine, too few within 20-30", {{10, IndicatorType::Finance}, {40, IndicatorType::Authority},
                                                {12, IndicatorType::Crime}, {38, IndicatorType::Military},
                                                {25, IndicatorType::Science}}, false},
        {"cut games end no indicator", {{25, std::nullopt}, {25, std::nullopt}, {25, std::nullopt},
                                        {25, std::nullopt}, {25, std::nullopt}}, true},
    };
    for (const auto& c : cases) {
        // A new report for each case keeps the games apart, as all cases share start value 15 and
        // would otherwise merge into one run.
        BalanceReport report;
        for (const auto& [length, endedBy] : c.games)
            report.Add(Game(15, length, endedBy));
        EXPECT_EQ(report.RunFor(15)->MeetsGoal(), c.meets) << c.what;
    }
}

TEST(BalanceReport, PictureHasOneHistogramRowAndOneEndingBarPerStartValue)
{
    BalanceReport report;
    // Each start value gets one game of 3, 4 and 5 questions, hence the "1 games" title for start
    // 6.
    for (int s = 5; s <= 7; ++s)
        for (int length = 3; length < 6; ++length)
            report.Add(Game(s, length, IndicatorType::Science));
    const std::string svg = report.Svg(6);
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
    EXPECT_NE(svg.find("<title>start 6, 4 questions: 1 games</title>"), std::string::npos);
    EXPECT_NE(svg.find(">game 6</text>"), std::string::npos);
    // Science ends every game, so each start value has a single full-width ending bar, three in
    // all. Searching on from at + 1 finds each title once.
    std::size_t bars = 0;
    for (auto at = svg.find("<title>Science: 100.0%</title>"); at != std::string::npos;
         at = svg.find("<title>Science: 100.0%</title>", at + 1))
        ++bars;
    EXPECT_EQ(bars, 3u);
}
