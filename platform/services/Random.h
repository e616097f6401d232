#pragma once
// The engine's shared random numbers: one Mersenne Twister for the process, seeded from the system's
// random device unless InitState fixes the sequence (tests, replays).

#include <mutex>
#include <random>

namespace Engine {

namespace detail {

// Random::Range's arithmetic, shared by the locked calls and Random::Borrowed so both give the same
// numbers from the same state.
inline int RangeOf(std::mt19937& engine, int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(engine);
}

} // namespace detail

class Random {
public:
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A number in [minInclusive, maxInclusive]; minInclusive when maxInclusive is not above it.
    static float Range(float minInclusive, float maxInclusive);
    // A number in [0, 1], both ends included.
    static float Value();
    static void InitState(int seed);

    // The shared sequence taken over by one thread for a burst of draws without the lock (the balance
    // simulator makes millions within one frame). It takes the shared state when made and hands its
    // own back when destroyed, so the shared sequence goes on exactly as if every draw had been a
    // Random::Range call. While it lives, the shared calls of its own thread draw from it too, so no
    // draw is lost or repeated, and other threads' shared calls wait for it. Borrows nest; each one
    // ends on the thread that made it.
    class Borrowed {
    public:
        Borrowed();
        ~Borrowed();
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;

        // As Random::Range.
        int Range(int minInclusive, int maxExclusive) { return detail::RangeOf(engine, minInclusive, maxExclusive); }

    private:
        std::unique_lock<std::recursive_mutex> hold;
        std::mt19937 engine;
        std::mt19937* outer = nullptr;
    };
};

} // namespace Engine
