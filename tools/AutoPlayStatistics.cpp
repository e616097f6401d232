/*
 * Sums up the lengths of one start value's games in a single line of text, using integer
 * arithmetic throughout.
 */
#include "tools/AutoPlayStatistics.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

std::string AutoPlayStatistics::Line(int startValue, const std::vector<int>& questionsCountForAllGames, int gamesForPlay)
{
    // Both divisions and the reads through min and max below depend on this.
    assert(!questionsCountForAllGames.empty() && gamesForPlay >= 1 && "statistics of no games; play at least one");
    const auto wanted = std::count_if(questionsCountForAllGames.begin(), questionsCountForAllGames.end(),
                                      [](int count) { return count >= ShortestWantedGame && count <= LongestWantedGame; });
    std::int64_t sum = 0;
    for (int count : questionsCountForAllGames)
        sum += count;
    const auto [min, max] = std::minmax_element(questionsCountForAllGames.begin(), questionsCountForAllGames.end());
    // Multiplied before dividing, or the share would be 0 for anything short of all games: 1 of 3
    // gives 100 / 3 = 33. The 64-bit type leaves room for the factor.
    const auto share = static_cast<std::int64_t>(wanted) * 100 / gamesForPlay;
    const auto average = sum / static_cast<std::int64_t>(questionsCountForAllGames.size());
    return "Value= " + std::to_string(startValue) + "; All Games With Conditions Count= " + std::to_string(wanted) + "(" +
           std::to_string(share) + "%); Average Questions Value = " + std::to_string(average) +
           "; Max Questions Value= " + std::to_string(*max) + "; Min Questions Count= " + std::to_string(*min) + "\n";
}
