// The in-memory positions of the SQLite store against a plain count, across the edge of the scores
// counted in its tree (65535/65536) and at the ends of the range, through adds and removes.

#include "server/RankIndex.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

struct Entry {
    std::int32_t score;
    std::int64_t reached;
};

TEST(RankIndex, AgreesWithAPlainCountAcrossTheCountedScores)
{
    constexpr std::int32_t Edge = RankIndex::CountedScores;
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    const std::int32_t scores[] = {0, 1, 2, 40, Edge - 2, Edge - 1, Edge, Edge + 1, 1 << 20, Max - 1, Max, -1, -7};
    std::mt19937 random(7);
    RankIndex index;
    std::vector<Entry> entries;
    std::int64_t reached = 0;
    const auto check = [&](const char* when) {
        ASSERT_EQ(index.Players(), static_cast<std::int64_t>(entries.size())) << when;
        for (const auto& entry : entries) {
            std::int64_t ahead = 0;
            for (const auto& other : entries)
                ahead += other.score > entry.score || (other.score == entry.score && other.reached < entry.reached);
            ASSERT_EQ(index.Ahead(entry.score, entry.reached), ahead) << when << " score " << entry.score;
        }
        for (const std::int32_t score : scores) {
            std::int64_t atOrAbove = 0, above = 0;
            for (const auto& other : entries) {
                atOrAbove += other.score >= score;
                above += other.score > score;
            }
            ASSERT_EQ(index.AtOrAbove(score), atOrAbove) << when << " score " << score;
            // One not yet reached with this score comes after every tie.
            ASSERT_EQ(index.Ahead(score, reached + 1), atOrAbove) << when << " score " << score;
            ASSERT_EQ(index.Ahead(score, -1), above) << when << " score " << score;
        }
    };
    for (int i = 0; i < 400; ++i) {
        entries.push_back({scores[random() % std::size(scores)], reached++});
        index.Add(entries.back().score, entries.back().reached);
    }
    check("after adding");
    // Raises: the old result leaves, the new one is reached last.
    for (int i = 0; i < 300; ++i) {
        auto& entry = entries[random() % entries.size()];
        index.Remove(entry.score, entry.reached);
        entry = {scores[random() % std::size(scores)], reached++};
        index.Add(entry.score, entry.reached);
    }
    check("after raising");
    // Removing what is not there changes nothing.
    index.Remove(Edge - 1, reached + 5);
    index.Remove(12345, 0);
    check("after removing what is absent");
    while (entries.size() > 3) {
        index.Remove(entries.back().score, entries.back().reached);
        entries.pop_back();
    }
    check("after removing most");
}

} // namespace
