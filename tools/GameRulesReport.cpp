/*
 * Gathers played games into running totals and judges those of two players against the balance
 * goal. Add is the only step that changes a report; percentages, survival, median and risk lists
 * are worked out from its totals when asked for, and are zero or empty before the first game.
 * OverTheRiskLimit builds on MedianRisk and Cards. Judge turns the results into lines of text:
 * misses, which fail the goal, and notes, which don't.
 */
#include "tools/GameRulesReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::array<IndicatorType, 5> Indicators = {IndicatorType::Finance, IndicatorType::Authority,
                                                     IndicatorType::Crime, IndicatorType::Military,
                                                     IndicatorType::Science};

std::string Fixed(double value, int decimals)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The Wilson score interval of k successes in n trials for z standard deviations, one bound of it.
double WilsonBound(int k, int n, double z, double sign)
{
    // Without trials nothing is known, so the interval is the whole range 0 ... 1.
    if (n <= 0)
        return sign < 0 ? 0.0 : 1.0;
    const double p = static_cast<double>(k) / n;
    const double z2 = z * z;
    // The centre is pulled from k / n towards one half, more so when n is small. For k = 0, n = 10
    // and z = 1.645, centre and half are both about 0.106, giving bounds of 0 and about 0.21: ten
    // appearances without a game over don't prove a risk of 0.
    const double centre = (p + z2 / (2.0 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n));
    return std::clamp(centre + sign * half, 0.0, 1.0);
}

} // namespace

double GameRulesReport::CardRisk::Lower(double z) const { return WilsonBound(gameOvers, appearances, z, -1); }

double GameRulesReport::CardRisk::Upper(double z) const { return WilsonBound(gameOvers, appearances, z, +1); }

void GameRulesReport::Add(const GameRulesGame& game)
{
    // The first game sets both; starting from 0, shortest could never rise above 0.
    if (games == 0)
        shortest = longest = game.days;
    ++games;
    days += game.days;
    shortest = std::min(shortest, game.days);
    longest = std::max(longest, game.days);
    ++dayCounts[game.days];
    if (game.endedBy)
        ++endedBy[static_cast<std::size_t>(*game.endedBy)];
    else
        ++cut;
    for (std::size_t i = 0; i < game.answered.size(); ++i) {
        const int number = game.answered[i].first;
        // A new card's place is taken as cards.size() before the push_back, which then fills that
        // place. Reordering cards afterwards would break these positions.
        const auto [place, added] = cardPlaces.try_emplace(number, cards.size());
        if (added)
            cards.push_back(CardRisk{number, 0, 0, {}});
        CardRisk& card = cards[place->second];
        ++card.appearances;
        // Only the last card is charged with the game over, and none in a game that was cut. If
        // card 7 is survived and card 3 ends the game, both gain an appearance and 3 alone a game
        // over.
        if (game.endedBy && i + 1 == game.answered.size()) {
            ++card.gameOvers;
            ++card.endedBy[static_cast<std::size_t>(*game.endedBy)];
        }
    }
}

double GameRulesReport::AverageDays() const { return games ? static_cast<double>(days) / games : 0.0; }

double GameRulesReport::PercentWithin(int first, int last) const
{
    if (games == 0)
        return 0.0;
    int within = 0;
    for (const auto& [count, number] : dayCounts)
        if (count >= first && count <= last)
            within += number;
    return 100.0 * within / games;
}

double GameRulesReport::EndedPercent(IndicatorType type) const
{
    // Cut games stay in the divisor, so the five shares may add up to less than 100.
    return games ? 100.0 * endedBy[static_cast<std::size_t>(type)] / games : 0.0;
}

std::vector<double> GameRulesReport::Survival() const
{
    std::vector<double> alive;
    if (games == 0)
        return alive;
    // One walk over the sorted day counts is enough. Games of 2, 2 and 4 days give 100 for days 0
    // to 2 and 33.3 for days 3 and 4.
    int remaining = games;
    auto next = dayCounts.begin();
    for (int day = 0; day <= longest; ++day) {
        // Games that ended with fewer than `day` days are over by now.
        while (next != dayCounts.end() && next->first < day) {
            remaining -= next->second;
            ++next;
        }
        alive.push_back(100.0 * remaining / games);
    }
    return alive;
}

std::vector<GameRulesReport::CardRisk> GameRulesReport::Cards() const
{
    // Sorted as a copy, because cardPlaces holds positions in cards.
    std::vector<CardRisk> list = cards;
    std::sort(list.begin(), list.end(), [](const CardRisk& a, const CardRisk& b) { return a.number < b.number; });
    return list;
}

double GameRulesReport::MedianRisk() const
{
    std::vector<double> risks;
    risks.reserve(cards.size());
    for (const auto& card : cards)
        risks.push_back(card.Risk());
    if (risks.empty())
        return 0.0;
    std::sort(risks.begin(), risks.end());
    const std::size_t middle = risks.size() / 2;
    return risks.size() % 2 ? risks[middle] : (risks[middle - 1] + risks[middle]) / 2;
}

GameRulesReport::RiskyCards GameRulesReport::OverTheRiskLimit() const
{
    RiskyCards risky;
    // A median of 0 makes the limit 0, and then one game over is enough to put a card above it.
    risky.limit = BalanceGoal::HighestRiskToMedian * MedianRisk();
    // With a median of 1% the limit is 3%. Over 800 appearances, 40 game overs (5%) have a lower
    // bound near 3.9% and go to beyondNoise; 28 (3.5%) have one near 2.6% and go to withinNoise.
    for (const auto& card : Cards())
        if (card.Risk() > risky.limit)
            (card.Lower(BalanceGoal::RiskConfidenceZ) > risky.limit ? risky.beyondNoise : risky.withinNoise)
                .push_back(card);
    for (auto* list : {&risky.beyondNoise, &risky.withinNoise})
        std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) { return a.Risk() > b.Risk(); });
    return risky;
}

BalanceVerdict BalanceVerdict::Judge(const GameRulesReport& random, const GameRulesReport& thoughtful)
{
    BalanceVerdict verdict;
    auto miss = [&](const std::string& line) { verdict.misses.push_back(line); };

    // Both ends of the goal's range are allowed, and the unrounded value is compared: an average
    // of 26.04 misses and is printed as 26.0.
    const double randomAverage = random.AverageDays();
    if (randomAverage < BalanceGoal::RandomLowestAverage || randomAverage > BalanceGoal::RandomHighestAverage)
        miss("random player: average " + Fixed(randomAverage, 1) + " days, not within " +
             Fixed(BalanceGoal::RandomLowestAverage, 0) + "-" + Fixed(BalanceGoal::RandomHighestAverage, 0));
    const double band = random.PercentWithin(BalanceGoal::RandomBandFirst, BalanceGoal::RandomBandLast);
    if (band < BalanceGoal::RandomLowestBandPercent)
        miss("random player: " + Fixed(band, 1) + "% of games last " + std::to_string(BalanceGoal::RandomBandFirst) +
             "-" + std::to_string(BalanceGoal::RandomBandLast) + " days, under " +
             Fixed(BalanceGoal::RandomLowestBandPercent, 0) + "%");

    const double thoughtfulAverage = thoughtful.AverageDays();
    if (thoughtfulAverage < BalanceGoal::ThoughtfulLowestAverage ||
        thoughtfulAverage > BalanceGoal::ThoughtfulHighestAverage)
        miss("thoughtful player: average " + Fixed(thoughtfulAverage, 1) + " days, not within " +
             Fixed(BalanceGoal::ThoughtfulLowestAverage, 0) + "-" + Fixed(BalanceGoal::ThoughtfulHighestAverage, 0));
    // This decides something of its own only above a random average of 24, where 1.25 times it
    // passes the lowest thoughtful average of 30; at 26 it asks for 32.5.
    if (thoughtfulAverage < BalanceGoal::ThoughtfulLowestGain * randomAverage)
        miss("thoughtful player: average " + Fixed(thoughtfulAverage, 1) + " days, under " +
             Fixed(BalanceGoal::ThoughtfulLowestGain, 2) + " x the random player's " + Fixed(randomAverage, 1));

    for (const GameRulesReport* report : {&random, &thoughtful}) {
        const std::string who = std::string(ToString(report->Model())) + " player: ";
        for (IndicatorType type : Indicators) {
            const double ended = report->EndedPercent(type);
            if (ended < BalanceGoal::LowestEndingPercent || ended > BalanceGoal::HighestEndingPercent)
                miss(who + ToString(type) + " ends " + Fixed(ended, 1) + "% of games, not within " +
                     Fixed(BalanceGoal::LowestEndingPercent, 0) + "-" + Fixed(BalanceGoal::HighestEndingPercent, 0) + "%");
        }
        const double median = report->MedianRisk();
        const auto risky = report->OverTheRiskLimit();
        auto listed = [](const std::vector<GameRulesReport::CardRisk>& cards) {
            std::string list;
            // The cards come riskiest first, so the cap of 8 drops the least risky.
            for (std::size_t i = 0; i < cards.size() && i < 8; ++i)
                list += (i ? ", " : "") + std::to_string(cards[i].number) + " (" + Fixed(100 * cards[i].Risk(), 1) +
                        "%, at least " + Fixed(100 * cards[i].Lower(BalanceGoal::RiskConfidenceZ), 1) + "%)";
            return cards.size() > 8 ? list + ", ..." : list;
        };
        if (!risky.beyondNoise.empty())
            miss(who + std::to_string(risky.beyondNoise.size()) + " cards end games more than " +
                 Fixed(BalanceGoal::HighestRiskToMedian, 0) + " x the median card's " + Fixed(100 * median, 1) +
                 "% of appearances (" + Fixed(100 * risky.limit, 1) + "%) beyond sampling noise: " +
                 listed(risky.beyondNoise));
        if (!risky.withinNoise.empty())
            verdict.notes.push_back(who + std::to_string(risky.withinNoise.size()) + " cards are above the limit of " +
                                    Fixed(100 * risky.limit, 1) + "% only within sampling noise (95% lower bound " +
                                    "under it): " + listed(risky.withinNoise));
        // Too few games is a miss by itself, even when the figures above meet the goal.
        if (report->Games() < BalanceGoal::GamesPerModel)
            miss(who + std::to_string(report->Games()) + " games played; the goal is judged on " +
                 std::to_string(BalanceGoal::GamesPerModel));
    }
    return verdict;
}
