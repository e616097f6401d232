#pragma once
// The game's background music, composed and synthesised here: four sections in two keys (a lute
// prelude in D minor, a dance in F major with drums, a slow night piece in A minor, and the prelude's
// theme again, fuller), 60 bars at 96 beats a minute. Everything that sounds past the last bar rings
// on at the first, so the piece loops without a seam. The same call always gives the same samples.

#include <vector>

struct StereoSamples {
    int rate = 0;
    std::vector<float> left;
    std::vector<float> right;
};

class Soundtrack {
public:
    Soundtrack() = delete;

    static StereoSamples Compose(int rate);
    // Where each section begins, in seconds, and the loop's length.
    static std::vector<double> SectionStarts();
    static double LoopSeconds();
};
