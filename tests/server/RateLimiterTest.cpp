#include "server/RateLimiter.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(RateLimiter, BurstThenOneTokenPerRefillPeriodForEachKeyApart)
{
    RateLimiter limiter(2.0, 3); // two per second, three at once
    const auto start = RateLimiter::Clock::time_point{} + 100s;
    const struct {
        const char* key;
        std::chrono::milliseconds at;
        bool allowed;
    } steps[] = {
        {"a", 0ms, true}, {"a", 0ms, true}, {"a", 0ms, true}, {"a", 0ms, false},
        {"b", 0ms, true},                         // another key has its own bucket
        {"a", 400ms, false}, {"a", 500ms, true},  // half a second earns one token
        {"a", 500ms, false},
        {"a", 10s, true}, {"a", 10s, true}, {"a", 10s, true}, {"a", 10s, false},  // refills up to the burst only
    };
    for (const auto& step : steps)
        EXPECT_EQ(limiter.Allow(step.key, start + step.at), step.allowed) << step.key << " at " << step.at.count() << " ms";
}

TEST(RateLimiter, ZeroRateAllowsEverything)
{
    RateLimiter limiter(0.0, 1);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(limiter.Allow("a"));
    EXPECT_EQ(limiter.TrackedKeys(), 0u);
}

TEST(RateLimiter, RefilledBucketsAreForgottenButEmptyOnesAreKept)
{
    RateLimiter limiter(1.0, 1);
    const auto start = RateLimiter::Clock::time_point{} + 100s;
    for (int i = 0; i < 40000; ++i)
        limiter.Allow("old-" + std::to_string(i), start);
    EXPECT_FALSE(limiter.Allow("old-7", start)) << "an emptied bucket is remembered";
    const std::size_t before = limiter.TrackedKeys();
    EXPECT_EQ(before, 40000u);
    // Later, new keys make each part sweep away the buckets that have filled up again.
    for (int i = 0; i < 40000; ++i)
        limiter.Allow("new-" + std::to_string(i), start + 5s);
    EXPECT_LT(limiter.TrackedKeys(), 80000u);
    EXPECT_FALSE(limiter.Allow("new-7", start + 5s)) << "the new keys' empty buckets stay";
}

} // namespace
