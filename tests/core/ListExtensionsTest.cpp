/*
 * Checks list helpers that take the tail, pick an element or copy, with both plain and absent
 * lists. The two kinds of pick draw on different shared state, a counter for one and the engine's
 * seed for the other, so tests that compare picked values set that state first.
 */
#include "core/Extensions/ListExtensions.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "platform/services/Random.h"

using namespace CORE::Extensions::ListExtensions;
using Ints = std::vector<int>;

namespace {

// Counts its clonings, so a test can tell a call of Clone() from an ordinary copy, which leaves
// clones unchanged.
struct Card {
    int id = 0;
    int clones = 0;
    Card Clone() const { return Card{id, clones + 1}; }
};

} // namespace

TEST(ListExtensions, TakeLast)
{
    EXPECT_EQ(TakeLast(Ints{1, 2, 3}, 5), (Ints{1, 2, 3}));
    EXPECT_EQ(TakeLast(Ints{1, 2, 3}, 2), (Ints{2, 3}));
    EXPECT_EQ(TakeLast(Ints{1, 2, 3}, 0), Ints{});
    EXPECT_EQ(TakeLast(Ints{1, 2, 3}, -1), Ints{});
    EXPECT_EQ(TakeLast(std::optional<Ints>(), 2), std::nullopt);
}

TEST(ListExtensions, EmptyOrAbsentListsGiveTheDefault)
{
    EXPECT_EQ(GetRandomOrDefault(Ints{}), 0);
    EXPECT_EQ(GetRandomOrDefault(std::optional<std::vector<std::string>>()), "");
    EXPECT_EQ(GetPseudorandomOrDefault(Ints{}, 3), 0);
    EXPECT_EQ(GetPseudorandomOrDefault(std::optional<Ints>(), 3), 0);
}

TEST(ListExtensions, PseudorandomPickUsesTheCountedHash)
{
    // Earlier picks in the same process move the counter, so without this the expected values
    // would depend on test order.
    CORE::Pseudorandom::ResetCounter();
    Ints pool(120);
    std::iota(pool.begin(), pool.end(), 1000);
    EXPECT_EQ(GetPseudorandomOrDefault(pool, 0), 1014);
    // The same argument now gives another element, as the counter has moved on: 4643 % 120 = 83,
    // hence 1083.
    EXPECT_EQ(GetPseudorandomOrDefault(std::optional<Ints>(pool), 0), 1000 + 4643 % 120);
}

TEST(ListExtensions, RandomPickComesFromTheListAndFollowsTheEngineSeed)
{
    const Ints list{10, 20, 30, 40};
    Engine::Random::InitState(7);
    Ints first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(GetRandomOrDefault(list));
        EXPECT_NE(std::find(list.begin(), list.end(), first.back()), list.end());
    }
    // The same seed must replay the same fifty picks.
    Engine::Random::InitState(7);
    for (int value : first)
        EXPECT_EQ(GetRandomOrDefault(list), value);
}

TEST(ListExtensions, CloneUsesTheElementsOwnClone)
{
    const std::vector<Card> cards{{1, 0}, {2, 5}};
    const auto copy = Clone(cards);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0].id, 1);
    EXPECT_EQ(copy[0].clones, 1);
    EXPECT_EQ(copy[1].clones, 6);
    // An int has no Clone(), so its value is simply copied.
    EXPECT_EQ(Clone(Ints{4, 5}), (Ints{4, 5}));
    EXPECT_EQ(Clone(std::optional<Ints>()), std::nullopt);
}

TEST(ListExtensions, DeepCopyIsIndependentOfTheOriginal)
{
    std::vector<Ints> nested{{1}, {2, 3}};
    auto copy = DeepCopy(nested);
    // Changed after copying: a shared inner list would show {2, 3, 4} in the copy.
    nested[1].push_back(4);
    EXPECT_EQ(copy, (std::vector<Ints>{{1}, {2, 3}}));
}
