/*
 * Checks the shared random generator: that a seed fixes the sequence, that draws keep to their
 * bounds, and that a borrow continues the same sequence. The state belongs to the whole process,
 * so a test that compares values calls InitState first, replays the same calls and compares the
 * two runs. The borrow tests swap some shared calls for calls on a Borrowed object and expect no
 * value to change.
 */
#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <thread>
#include <utility>
#include <vector>

using Engine::Random;

namespace {

// Mixes the three kinds of draw in a fixed order, 48 values in all. The integers stay below 1000,
// which a float holds exactly, so comparing two vectors with == loses nothing.
std::vector<float> Draws()
{
    std::vector<float> draws;
    for (int i = 0; i < 16; ++i) {
        draws.push_back(static_cast<float>(Random::Range(0, 1000)));
        draws.push_back(Random::Range(-5.0f, 5.0f));
        draws.push_back(Random::Value());
    }
    return draws;
}

TEST(Random, SameSeedRepeatsTheSequenceAndAnotherSeedDoesNot)
{
    Random::InitState(42);
    const auto first = Draws();
    Random::InitState(42);
    EXPECT_EQ(Draws(), first);
    Random::InitState(43);
    EXPECT_NE(Draws(), first);
}

TEST(Random, DrawsStayInTheirRangeAndCoverIt)
{
    Random::InitState(7);
    // With 5000 draws over seven values, missing one by chance is practically impossible, so a gap
    // in the set means the range is not covered. The integer maximum is exclusive, while the float
    // checks allow the maximum itself.
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int value = Random::Range(-3, 4);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 4);
        seen.insert(value);

        const float real = Random::Range(1.5f, 2.5f);
        ASSERT_GE(real, 1.5f);
        ASSERT_LE(real, 2.5f);

        const float unit = Random::Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));
}

TEST(Random, EmptyOrInvertedRangeGivesItsMinimum)
{
    const std::pair<int, int> integers[] = {{5, 5}, {5, 2}, {0, std::numeric_limits<int>::min()}};
    for (const auto& [min, max] : integers)
        EXPECT_EQ(Random::Range(min, max), min) << min << ", " << max;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN maximum counts as an empty range and gives the minimum. A NaN minimum is returned too,
    // but needs isnan because NaN never equals itself.
    const std::pair<float, float> reals[] = {{2.0f, 2.0f}, {3.0f, 1.0f}, {1.0f, nan}};
    for (const auto& [min, max] : reals)
        EXPECT_EQ(Random::Range(min, max), min) << min << ", " << max;
    EXPECT_TRUE(std::isnan(Random::Range(nan, 1.0f)));
}

TEST(Random, WidestRangesStayInsideTheirBounds)
{
    const int intMin = std::numeric_limits<int>::min();
    const int intMax = std::numeric_limits<int>::max();
    const float floatMax = std::numeric_limits<float>::max();
    for (int i = 0; i < 1000; ++i) {
        // The span here is 2^32 - 1, too large for an int, and the float span below is twice the
        // largest float, which would overflow to infinity if computed as a float.
        const int value = Random::Range(intMin, intMax);
        ASSERT_LT(value, intMax);
        const float real = Random::Range(-floatMax, floatMax);
        ASSERT_TRUE(std::isfinite(real));
    }
    EXPECT_EQ(Random::Range(intMax - 1, intMax), intMax - 1);
}

// The simulator's draws: a borrowed generator continues the shared sequence without the lock, and the
// shared calls go on after it as if every draw had been theirs.
TEST(Random, BorrowedDrawsContinueTheSharedSequenceAndHandItBack)
{
    // The ranges {5, 5} and {7, 8} have one possible result. They still matter: if a borrow used
    // up a different number of raw draws for them than a shared call does, the values after them
    // would shift.
    const std::pair<int, int> ranges[] = {{0, 2}, {0, 3}, {-4, 9}, {5, 5}, {0, 1000000}, {7, 8}, {0, 4}};
    auto draw = [&](auto&& range) {
        std::vector<int> values;
        for (int round = 0; round < 300; ++round)
            for (const auto& [min, max] : ranges)
                values.push_back(range(min, max));
        return values;
    };
    Random::InitState(99);
    const auto before = draw([](int min, int max) { return Random::Range(min, max); });
    const auto shared = draw([](int min, int max) { return Random::Range(min, max); });
    const auto after = draw([](int min, int max) { return Random::Range(min, max); });

    Random::InitState(99);
    EXPECT_EQ(draw([](int min, int max) { return Random::Range(min, max); }), before);
    {
        // The inner scope ends the borrow before the shared calls that follow, which must resume
        // where it stopped.
        Random::Borrowed borrowed;
        EXPECT_EQ(draw([&](int min, int max) { return borrowed.Range(min, max); }), shared);
    }
    EXPECT_EQ(draw([](int min, int max) { return Random::Range(min, max); }), after);
}

// A shared call made while a borrow lives is neither lost nor repeated: on the borrowing thread it
// draws from the borrow, nested borrows included; on another thread it waits for the borrow to end.
TEST(Random, SharedCallsDuringABorrowKeepTheOneSequence)
{
    Random::InitState(7);
    std::vector<int> plain;
    for (int i = 0; i < 12; ++i)
        plain.push_back(Random::Range(0, 1000000));
    const int next = Random::Range(0, 1000000);

    Random::InitState(7);
    std::vector<int> mixed;
    {
        Random::Borrowed borrowed;
        mixed.push_back(borrowed.Range(0, 1000000));
        mixed.push_back(Random::Range(0, 1000000));
        {
            Random::Borrowed inner;
            mixed.push_back(inner.Range(0, 1000000));
            mixed.push_back(Random::Range(0, 1000000));
        }
        mixed.push_back(borrowed.Range(0, 1000000));
    }
    EXPECT_EQ(mixed, std::vector<int>(plain.begin(), plain.begin() + static_cast<long>(mixed.size())));
    // Five draws were mixed above, so these are draws 5 to 11 and leave the thread below to take
    // the thirteenth, kept in next.
    for (std::size_t i = mixed.size(); i < plain.size(); ++i)
        EXPECT_EQ(Random::Range(0, 1000000), plain[i]) << "draw " << i;

    std::atomic<bool> drawn = false;
    int elsewhere = -1;
    std::thread other;
    {
        Random::Borrowed borrowed;
        // The thread is declared outside the scope so that it can be joined after the borrow ends.
        // Joining inside would hang, as the thread waits for that borrow.
        other = std::thread([&] {
            elsewhere = Random::Range(0, 1000000);
            drawn = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(drawn) << "another thread drew from the shared state under a live borrow";
    }
    other.join();
    EXPECT_EQ(elsewhere, next);
}

} // namespace
