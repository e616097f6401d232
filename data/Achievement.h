#pragma once
// The achievements: milestones of reigns, endings and the story, each unlocked once per installation
// (localization terms "achievement_" + id for the name and "achievement_" + id + "_text" for what it
// asks). Which are met is worked out from facts the caller gathers at an answer or at a game over
// (Chronicle does both, in the write batch of that step).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hub/IndicatorType.h"

struct Achievement {
    enum class Kind {
        ReignDays,          // a reign reaches `target` days
        Reigns,             // `target` reigns finished
        TotalDays,          // `target` days over all finished reigns
        EndingsFound,       // `target` different endings found
        EndingsOfIndicator, // every ending of `indicator` found
        StoryChain,         // `card` answered with `mark` set afterwards: the chain seen to its end
        IndicatorAtOne,     // a day survived with an indicator at 1
        RegnalNumber,       // a reign of the `target`-th ruler of one name finished
        ShortReign,         // a reign over within `target` days
    };

    std::string id;
    Kind kind = Kind::ReignDays;
    int target = 1;
    IndicatorType indicator = IndicatorType::Finance;
    int card = -1;
    std::string mark;

    std::string NameTerm() const { return "achievement_" + id; }
    std::string TextTerm() const { return "achievement_" + id + "_text"; }

    // Where the player stands: `value` of `target` (value is never above target).
    struct Progress {
        int value = 0;
        int target = 1;
    };

    // What the achievements are judged on. At an answer the reign facts are set; at a game over the
    // totals (already counting the reign that ended).
    struct Facts {
        int bestDays = 0;
        int reigns = 0;
        int totalDays = 0;
        std::vector<std::string> endingsFound;
        int highestNumber = 0;
        // The step itself:
        std::optional<int> reignDays;     // days of the reign after this answer, or at its end
        bool survivedAtOne = false;       // the answer left an indicator at 1 and none empty
        std::optional<int> answeredCard;  // the card just answered
        std::vector<std::string> marks;   // set after the answer (for StoryChain)
        std::optional<int> endedAfter;    // the days of the reign that has just ended
        int rulerNumber = 0;              // the regnal number of the reign that ended
    };

    bool MetBy(const Facts& facts) const;
    // Progress from the totals (a one-off achievement is 0 or 1 of 1; unlocked ones read as complete).
    Progress ProgressOf(const Facts& totals, bool unlocked) const;

    static const std::vector<Achievement>& All();
    static const Achievement* Find(std::string_view id);
};
