#pragma once
// The engine's shared random numbers: one Mersenne Twister for the process, seeded from the system's
// random device unless InitState fixes the sequence (tests, replays).

namespace Engine {

class Random {
public:
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A number in [minInclusive, maxInclusive]; minInclusive when maxInclusive is not above it.
    static float Range(float minInclusive, float maxInclusive);
    // A number in [0, 1], both ends included.
    static float Value();
    static void InitState(int seed);
};

} // namespace Engine
