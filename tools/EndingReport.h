#pragma once
// How often each ending is reached by each player model, for the balance report: the marks of each
// game are replayed from its answers (the sets and clears of the bank's answers), and the ending is
// chosen as the game chooses it. An ending is reachable when some model reaches it in at least
// ReachablePercent of its games; one below that for every model is named in the report, as rare on
// purpose when its table entry says so.

#include <map>
#include <string>
#include <vector>

#include "data/QuestionMap.h"
#include "tools/GameRulesPlay.h"

class EndingReport {
public:
    static constexpr double ReachablePercent = 0.5;

    explicit EndingReport(const QuestionMap& bank) : bank(bank) {}

    void Add(PlayerModel model, const GameRulesGame& game);

    // The ending the game would come to; "" for a game cut before any indicator emptied.
    std::string EndingOf(const GameRulesGame& game) const;
    double Percent(PlayerModel model, const std::string& ending) const;
    // Endings below ReachablePercent for every model, without and with their rare-on-purpose note.
    std::vector<std::string> Unreached() const;
    std::vector<std::string> RareOnPurpose() const;

    // The Markdown section of the balance report, and its summary line for the terminal.
    std::string Markdown() const;
    std::string Summary() const;

private:
    bool Reached(const std::string& ending) const;

    const QuestionMap& bank;
    std::map<PlayerModel, int> games;
    std::map<std::pair<PlayerModel, std::string>, int> counts;
};
