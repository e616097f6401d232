#pragma once
// Positions on one board without counting rows: for each score, the reaching order of the players who
// hold it. A position is the players of the higher scores plus the earlier players of the same score,
// found by binary search. The players of the usual scores (0 to 65535 days) are also counted in a
// Fenwick tree, so the players above a score are a logarithmic sum rather than a walk over every
// higher score. The SQLite store keeps one per board in memory, since its file belongs to one
// process; a counted query over a million players would take milliseconds.
// Not thread-safe by itself: the owner guards it.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class RankIndex {
public:
    void Add(std::int32_t score, std::int64_t reached);
    void Remove(std::int32_t score, std::int64_t reached);

    // Players ranked ahead of one with this score, reached at that point of the reaching order.
    std::int64_t Ahead(std::int32_t score, std::int64_t reached) const;
    // Players with this score or more.
    std::int64_t AtOrAbove(std::int32_t score) const;
    std::int64_t Players() const { return players; }

    static constexpr std::int32_t CountedScores = 1 << 16;

private:
    // Players with a higher score.
    std::int64_t Above(std::int32_t score) const;
    static bool Counted(std::int32_t score) { return score >= 0 && score < CountedScores; }
    void Count(std::int32_t score, std::int64_t change);

    std::map<std::int32_t, std::vector<std::int64_t>, std::greater<>> byScore;
    // Fenwick tree over the counted scores (index score + 1); empty until the first one is added.
    std::vector<std::int64_t> counts;
    std::int64_t counted = 0;
    std::int64_t aboveCounted = 0;
    std::int64_t players = 0;
};
