#pragma once
// The record of every reign: the last reigns with their ruler, days, ending and notable decisions
// (answers that set marks of the story), the totals of the older ones, the endings found and the
// achievements unlocked. It lives in the player's store and is written inside the write batch of the
// answer or the game over that changes it, so a killed game keeps each reign, ending and achievement
// exactly once.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/Achievement.h"
#include "hub/IndicatorType.h"
#include "data/Ruler.h"

class StoryState;

class Chronicle {
public:
    Chronicle() = delete;

    static constexpr std::size_t KeptReigns = 100;
    static constexpr std::size_t DecisionsPerReign = 3;

    struct Decision {
        int day = 0;
        int card = -1;
        int answer = 0; // position in the bank's order of the card's answers
        bool operator==(const Decision&) const = default;
    };
    struct Reign {
        Ruler ruler;
        int days = 0;
        std::string ending;
        std::vector<Decision> decisions;
        bool operator==(const Reign&) const = default;
    };
    struct Folded {
        int reigns = 0;
        int days = 0;
    };

    // Oldest first, as stored; undecodable entries are logged and left out.
    static std::vector<Reign> Reigns();
    static Folded FoldedTotals();
    static std::vector<std::string> EndingsFound();
    static std::vector<std::string> Unlocked();
    // The totals the achievements' progress is read from.
    static Achievement::Facts Totals();

    // A new reign: its decisions start empty.
    static void StartReign();

    struct Answer {
        int card = -1;
        int answer = 0;
        bool setsMarks = false;
        int day = 0;          // the reign's day count when the card was shown
        int daysAfter = 0;    // after the answer
        bool ended = false;   // an indicator is empty after it
        std::array<int, 5> values{}; // the indicators after it, in IndicatorType order
    };
    // Inside the answer's batch: keeps a notable decision and unlocks what the answer earned; returns
    // the achievements unlocked now.
    static std::vector<std::string> OnAnswer(const Answer& answer, const StoryState& story);

    struct Ended {
        std::string ending;
        bool isNew = false;
        std::vector<std::string> unlocked;
    };
    // Inside the game over's batch, after the statistics are counted: the reign's ending is chosen and
    // found, the reign is written (the oldest folded into the totals past KeptReigns) and the
    // achievements of the end are unlocked.
    static Ended OnGameOver(int days, IndicatorType indicator, const StoryState& story);

    // The stored form of a reign: "ruler_henry 2 14 finance_empty_purse 4:102:0 9:122:1".
    static std::string Encode(const Reign& reign);
    static std::optional<Reign> Decode(const std::string& text);

private:
    static std::vector<std::string> Unlock(const Achievement::Facts& facts);
};
