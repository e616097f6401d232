#pragma once
// How the bank's story chains play out over many games: for each chain (the cards tied together by
// marks and follow-ups), how often a game reaches each of its cards, and for a card that follows
// others (it requires a mark they set, or they schedule it) how many days after its setup it comes,
// and whether it ever came first.

#include <map>
#include <string>
#include <vector>

#include "data/QuestionMap.h"
#include "tools/GameRulesPlay.h"

class ChainReport {
public:
    // The chains of the bank; none for a bank without story fields.
    explicit ChainReport(const QuestionMap& bank);

    void Add(PlayerModel model, const GameRulesGame& game);

    struct Card {
        int number = 0;
        std::vector<int> setups; // the cards it follows; empty for a chain's first card
    };
    struct Figures {
        int games = 0;
        int reached = 0;       // games that showed the card
        int afterSetup = 0;    // ... after one of its setups
        int beforeSetup = 0;   // ... with none of its setups shown before it
        long long daysAfter = 0;
        int fewestDays = 0, mostDays = 0;
        double ReachedPercent() const { return games ? 100.0 * reached / games : 0.0; }
        double AverageDaysAfter() const { return afterSetup ? static_cast<double>(daysAfter) / afterSetup : 0.0; }
    };

    // The chains, each its cards with setups first.
    const std::vector<std::vector<Card>>& Chains() const { return chains; }
    Figures FiguresOf(PlayerModel model, int card) const;
    // The Markdown section of the balance report (empty without chains).
    std::string Markdown(const QuestionMap& bank) const;

private:
    std::vector<std::vector<Card>> chains;
    std::map<std::pair<int, int>, Figures> figures; // (model, card)
};
