/*
 * Buckets refill without a timer: Allow works out what a key has earned since its last call, then
 * tries to spend one token. Keys are hashed to shards with a mutex each, so keys in different
 * shards don't wait for each other. Sweep relies on Allow already holding the shard's lock.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <functional>

RateLimiter::RateLimiter(double perSecond, int burst) : perSecond(perSecond), burst(std::max(1, burst)) {}

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const
{
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    // At 2 per second with burst 5, 1 token becomes 4 after 1.5 seconds and stops at 5 after 10.
    return std::min(burst, bucket.tokens + std::max(0.0, seconds) * perSecond);
}

bool RateLimiter::Allow(std::string_view key, Clock::time_point now)
{
    if (perSecond <= 0.0)
        return true;
    Shard& shard = shards[std::hash<std::string_view>{}(key) % shards.size()];
    std::lock_guard lock(shard.mutex);
    auto found = shard.buckets.find(std::string(key));
    if (found == shard.buckets.end()) {
        if (shard.buckets.size() >= shard.sweepAt)
            Sweep(shard, now);
        found = shard.buckets.emplace(std::string(key), Bucket{burst, now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = Refilled(bucket, now);
    // Moves on refusal too, or the next call would credit the same time twice.
    bucket.updated = now;
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::Sweep(Shard& shard, Clock::time_point now)
{
    // A full bucket behaves exactly like a new one, so dropping it changes no answer.
    std::erase_if(shard.buckets, [&](const auto& entry) { return Refilled(entry.second, now) >= burst; });
    // Waiting for the survivors to double keeps full scans rare while many keys stay active.
    shard.sweepAt = std::max<std::size_t>(1024, shard.buckets.size() * 2);
}

std::size_t RateLimiter::TrackedKeys()
{
    std::size_t count = 0;
    for (auto& shard : shards) {
        std::lock_guard lock(shard.mutex);
        count += shard.buckets.size();
    }
    return count;
}
