/*
 * Ranks players by score, with earlier results ahead among equals. Add and Remove keep two views
 * in step: the sorted reached values under each score, and a Fenwick tree of player counts. Above
 * reads the tree for counted scores, and Ahead and AtOrAbove build on it.
 */
#include "server/RankIndex.h"

#include <algorithm>

void RankIndex::Count(std::int32_t score, std::int64_t change)
{
    if (score >= CountedScores)
        aboveCounted += change;
    if (!Counted(score))
        return;
    if (counts.empty())
        counts.assign(static_cast<std::size_t>(CountedScores) + 1, 0);
    counted += change;
    // Score 4 sits at slot 5, and adding the lowest set bit then updates slots 6, 8, 16 and so on.
    for (auto i = static_cast<std::size_t>(score) + 1; i < counts.size(); i += i & (~i + 1))
        counts[i] += change;
}

void RankIndex::Add(std::int32_t score, std::int64_t reached)
{
    auto& order = byScore[score];
    // New results are reached last, so this is nearly always an append.
    order.insert(std::upper_bound(order.begin(), order.end(), reached), reached);
    ++players;
    Count(score, 1);
}

void RankIndex::Remove(std::int32_t score, std::int64_t reached)
{
    const auto found = byScore.find(score);
    if (found == byScore.end())
        return;
    auto& order = found->second;
    const auto at = std::lower_bound(order.begin(), order.end(), reached);
    // An unknown pair must leave before the totals change, or they would drift from byScore.
    if (at == order.end() || *at != reached)
        return;
    order.erase(at);
    --players;
    Count(score, -1);
    if (order.empty())
        byScore.erase(found);
}

std::int64_t RankIndex::Above(std::int32_t score) const
{
    // Outside the tree's range the scores are walked from the highest down.
    if (!Counted(score)) {
        std::int64_t above = 0;
        for (auto it = byScore.begin(); it != byScore.end() && it->first > score; ++it)
            above += static_cast<std::int64_t>(it->second.size());
        return above;
    }
    // The counted players up to this score, subtracted from all of them.
    std::int64_t atOrBelow = 0;
    // Score 5 sums slots 6 and 4, covering scores 4 to 5 and 0 to 3.
    if (!counts.empty())
        for (auto i = static_cast<std::size_t>(score) + 1; i > 0; i -= i & (~i + 1))
            atOrBelow += counts[i];
    return aboveCounted + counted - atOrBelow;
}

std::int64_t RankIndex::Ahead(std::int32_t score, std::int64_t reached) const
{
    std::int64_t ahead = Above(score);
    // Equal reached values don't count as ahead: with 10, 20, 20, asking for 20 adds 1.
    if (const auto same = byScore.find(score); same != byScore.end())
        ahead += std::lower_bound(same->second.begin(), same->second.end(), reached) - same->second.begin();
    return ahead;
}

std::int64_t RankIndex::AtOrAbove(std::int32_t score) const
{
    std::int64_t count = Above(score);
    if (const auto same = byScore.find(score); same != byScore.end())
        count += static_cast<std::int64_t>(same->second.size());
    return count;
}
