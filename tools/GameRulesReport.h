#pragma once
// What games played by the game's rules (GameRulesPlay) say about the bank, per player model: how many
// days games last, which indicator ends them, the share of games still running after each day
// (survival) and each card's risk (game overs on it per appearance). BalanceVerdict weighs the random
// and the thoughtful player's reports against the bank's balance goal.

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/GameRulesPlay.h"

class GameRulesReport {
public:
    struct CardRisk {
        int number = 0;
        int appearances = 0;
        int gameOvers = 0;
        std::array<int, 5> endedBy{}; // the game overs on this card by IndicatorType
        double Risk() const { return appearances ? static_cast<double>(gameOvers) / appearances : 0.0; }
        // The Wilson score bounds of the card's risk for z standard deviations: with z = 1.645 the true
        // risk lies above Lower (or below Upper) with 95% confidence, however few its appearances.
        double Lower(double z) const;
        double Upper(double z) const;
    };

    // The cards whose observed risk is above the goal's limit (HighestRiskToMedian x the median),
    // riskiest first, apart by whether they are above it beyond sampling noise (their lower bound is
    // above the limit too) or only within it.
    struct RiskyCards {
        double limit = 0;
        std::vector<CardRisk> beyondNoise;
        std::vector<CardRisk> withinNoise;
    };

    explicit GameRulesReport(PlayerModel model) : model(model) {}

    void Add(const GameRulesGame& game);

    PlayerModel Model() const { return model; }
    int Games() const { return games; }
    double AverageDays() const;
    // Percent of games whose day count lies within first ... last, both included.
    double PercentWithin(int first, int last) const;
    double EndedPercent(IndicatorType type) const;
    int Cut() const { return cut; }
    int ShortestDays() const { return shortest; }
    int LongestDays() const { return longest; }
    // Percent of games still running after day d (a day count of at least d), for d = 0 ... longest.
    std::vector<double> Survival() const;
    // Every card that appeared, in the order of their numbers.
    std::vector<CardRisk> Cards() const;
    // The median risk over the cards that appeared (0 when none did).
    double MedianRisk() const;
    RiskyCards OverTheRiskLimit() const;

private:
    PlayerModel model;
    int games = 0;
    long long days = 0;
    int cut = 0;
    int shortest = 0;
    int longest = 0;
    std::map<int, int> dayCounts;
    std::array<int, 5> endedBy{};
    // Every card seen, in the order first seen, and where each number sits: a day's count is one hash
    // lookup however large the bank; the number order is made only for the results.
    std::vector<CardRisk> cards;
    std::unordered_map<int, std::size_t> cardPlaces;
};

// The bank's balance goal, by the game's rules and the game's start values.
struct BalanceGoal {
    static constexpr double RandomLowestAverage = 18;
    static constexpr double RandomHighestAverage = 26;
    static constexpr int RandomBandFirst = 15;
    static constexpr int RandomBandLast = 30;
    static constexpr double RandomLowestBandPercent = 40;
    static constexpr double ThoughtfulLowestAverage = 30;
    static constexpr double ThoughtfulHighestAverage = 45;
    static constexpr double ThoughtfulLowestGain = 1.25; // times the random player's average
    static constexpr double LowestEndingPercent = 12;
    static constexpr double HighestEndingPercent = 28;
    static constexpr double HighestRiskToMedian = 3;
    // A card misses the risk goal only when the one-sided 95% lower bound of its risk is above the
    // limit: among five hundred cards seen some eight hundred times each, one or two land above a
    // limit they are truly well under by chance alone, and that says nothing about the bank.
    static constexpr double RiskConfidenceZ = 1.645;
    static constexpr int GamesPerModel = 10000;
};

struct BalanceVerdict {
    std::vector<std::string> misses; // one line per part of the goal the bank misses
    std::vector<std::string> notes;  // what is near the goal without missing it (cards over it within noise)
    bool Meets() const { return misses.empty(); }

    static BalanceVerdict Judge(const GameRulesReport& random, const GameRulesReport& thoughtful);
};
