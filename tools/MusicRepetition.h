#pragma once
// How much a piece repeats itself: the Pearson correlation of the samples of every two distinct,
// non-overlapping blocks of equal length that start on a grid. 1 is a block heard again exactly;
// music with living variation stays well below it.

#include <vector>

class MusicRepetition {
public:
    MusicRepetition() = delete;

    struct Largest {
        double correlation = 0;
        double firstStart = 0; // seconds
        double secondStart = 0;
    };

    // Over mono samples at `rate`: blocks `blockSeconds` long starting every `stepSeconds`; a pair
    // counts when its blocks do not overlap. Silent blocks correlate with nothing.
    static Largest LargestCorrelation(const std::vector<float>& mono, int rate, double blockSeconds, double stepSeconds);
    // The channels of interleaved frames averaged.
    static std::vector<float> Mono(const std::vector<float>& interleaved, int channels);
};
