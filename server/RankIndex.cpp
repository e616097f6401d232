/*
 * Each score maps to a sorted list of reaching numbers, highest score first. Add and Remove keep
 * the lists and the player total in step. The two queries walk down from the top score, so their
 * cost grows with the distinct scores passed, not with the players.
 */
#include "server/RankIndex.h"

#include <algorithm>

void RankIndex::Add(std::int32_t score, std::int64_t reached)
{
    auto& order = byScore[score];
    // New results are reached last, so this is nearly always an append.
    order.insert(std::upper_bound(order.begin(), order.end(), reached), reached);
    ++players;
}

void RankIndex::Remove(std::int32_t score, std::int64_t reached)
{
    const auto found = byScore.find(score);
    if (found == byScore.end())
        return;
    auto& order = found->second;
    const auto at = std::lower_bound(order.begin(), order.end(), reached);
    // A pair that isn't held must leave the total unchanged.
    if (at == order.end() || *at != reached)
        return;
    order.erase(at);
    --players;
    if (order.empty())
        byScore.erase(found);
}

std::int64_t RankIndex::Ahead(std::int32_t score, std::int64_t reached) const
{
    std::int64_t ahead = 0;
    for (auto it = byScore.begin(); it != byScore.end() && it->first > score; ++it)
        ahead += static_cast<std::int64_t>(it->second.size());
    // With 300 reached at 5 and 9, and 200 at 2 and 7, Ahead(200, 7) is 2 + 1 = 3.
    if (const auto same = byScore.find(score); same != byScore.end())
        ahead += std::lower_bound(same->second.begin(), same->second.end(), reached) - same->second.begin();
    return ahead;
}

std::int64_t RankIndex::AtOrAbove(std::int32_t score) const
{
    std::int64_t count = 0;
    for (auto it = byScore.begin(); it != byScore.end() && it->first >= score; ++it)
        count += static_cast<std::int64_t>(it->second.size());
    return count;
}
