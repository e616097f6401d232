#include "tools/BalancePlots.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/GameRulesReport.h"

namespace {

// `cards` ordinary cards ending 2 games in 100 appearances and, numbered after them, one that ends half
// of its 100 (over the limit of three times the median beyond any sampling noise).
GameRulesReport ReportWithOneDeadlyCard(int cards)
{
    GameRulesReport report(PlayerModel::Random);
    for (int number = 1; number <= cards + 1; ++number) {
        const int gameOvers = number > cards ? 50 : 2;
        for (int i = 0; i < 100; ++i) {
            GameRulesGame game;
            game.answered.emplace_back(number, 0);
            if (i < gameOvers)
                game.endedBy = IndicatorType::Military;
            report.Add(game);
        }
    }
    return report;
}

std::array<int, 3> Pixel(const std::vector<std::uint8_t>& rgba, int width, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

} // namespace

// The risk chart draws one bar per card while the cards fit; a bank of thousands shares pixel columns
// between neighbouring cards, so the picture (and the memory to paint it) stays the size of a screen,
// and the riskiest card still shows in its own colour at the front.
TEST(BalancePlots, CardRiskStaysScreenWideForThousandsOfCardsAndKeepsTheDeadlyCardRed)
{
    struct Case {
        int cards;
        int width;
        int ordinaryBar; // x of a pixel in the middle column's bar
    } cases[] = {{300, 80 + 30 + 3 * 301, 80 + 3 * 150}, {5000, 80 + 30 + 1600, 80 + 800}};
    constexpr int Left = 80;
    constexpr int Baseline = 60 + 20 + 240; // the first panel's zero line
    const std::array<int, 3> limitRed = {0xd0, 0x40, 0x10};
    const std::array<int, 3> modelBlue = {0x2f, 0x8f, 0xd0};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " ordinary cards");
        const auto report = ReportWithOneDeadlyCard(c.cards);
        ASSERT_EQ(report.OverTheRiskLimit().beyondNoise.size(), 1u);
        const auto chart = BalancePlots::CardRisk({&report}, nullptr);
        EXPECT_EQ(chart.Width(), c.width);
        EXPECT_EQ(chart.Height(), 60 + 320);
        const auto rgba = chart.ToRgba8();
        // Under the median line, above the zero line: the deadly card's bar, then ordinary ones.
        EXPECT_EQ(Pixel(rgba, chart.Width(), Left, Baseline - 4), limitRed);
        EXPECT_EQ(Pixel(rgba, chart.Width(), c.ordinaryBar, Baseline - 4), modelBlue);
    }
}
