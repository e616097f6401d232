#pragma once
// The statistics line the auto-play simulator writes for one start value, spelled as designers'
// old spreadsheets parse it.

#include <string>
#include <vector>

class AutoPlayStatistics {
public:
    AutoPlayStatistics() = delete;

    static constexpr int ShortestWantedGame = 20;
    static constexpr int LongestWantedGame = 30;

    // "Value= 7; All Games With Conditions Count= 1(33%); Average Questions Value = 22; Max Questions
    // Value= 31; Min Questions Count= 12" and a line feed. The share is of gamesForPlay, the average of
    // the entries, both in integer division. Needs at least one entry and gamesForPlay of at least 1.
    static std::string Line(int startValue, const std::vector<int>& questionsCountForAllGames, int gamesForPlay);
};
