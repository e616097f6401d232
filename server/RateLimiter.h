#pragma once
// Token buckets by key (an address, a player id): each key may spend `burst` requests at once and
// earns `perSecond` back. Safe from any thread. Buckets that have filled up again are forgotten, so
// the memory follows the keys active in the last few seconds, not every key ever seen.

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // A rate of 0 or less lets everything through.
    RateLimiter(double perSecond, int burst);

    // Takes one token from the key's bucket; false when it is empty.
    bool Allow(std::string_view key, Clock::time_point now = Clock::now());

    // Keys currently remembered, for tests of the forgetting.
    std::size_t TrackedKeys();

private:
    struct Bucket {
        double tokens = 0.0;
        Clock::time_point updated;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        std::size_t sweepAt = 1024;
    };

    double Refilled(const Bucket& bucket, Clock::time_point now) const;
    void Sweep(Shard& shard, Clock::time_point now);

    double perSecond;
    double burst;
    std::array<Shard, 16> shards;
};
