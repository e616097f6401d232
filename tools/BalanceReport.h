#pragma once
// The designers' report of a balance simulation, apart from the simulator's own log line: for every
// start value, how game lengths are spread and which indicator ended the games, as a Markdown table
// and as an SVG picture (a length histogram per start value beside a bar of the ending indicators).

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/AutoPlayGame.h"

class BalanceReport {
public:
    // What the bank is balanced for at the start value the game uses.
    static constexpr int LowestWantedAverage = 20;
    static constexpr int HighestWantedAverage = 30;
    static constexpr int LowestWantedShare = 40;  // percent of games lasting 20 ... 30 questions
    static constexpr int HighestEndingShare = 30; // percent of games one indicator may end

    struct Run {
        int startValue = 0;
        int games = 0;
        long long questions = 0;
        int shortest = 0;
        int longest = 0;
        int wanted = 0; // games of 20 ... 30 questions
        int cut = 0;    // games stopped at the simulator's bound
        std::map<int, int> lengths;
        std::array<int, 5> endedBy{}; // by IndicatorType

        int Average() const { return games ? static_cast<int>(questions / games) : 0; }
        double WantedPercent() const { return games ? 100.0 * wanted / games : 0; }
        double EndedPercent(IndicatorType type) const;
        bool MeetsGoal() const;
    };

    void Add(const AutoPlayGame& game);
    const std::vector<Run>& Runs() const { return runs; }
    const Run* RunFor(int startValue) const;

    // gameStartValue marks the row of the start value the game is configured with.
    std::string Table(std::optional<int> gameStartValue) const;
    std::string Svg(std::optional<int> gameStartValue) const;

private:
    std::vector<Run> runs;
};
