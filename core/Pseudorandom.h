#pragma once
// A deterministic hash for draws that must not depend on a random generator. The one-key form counts
// its calls process-wide, so the same key gives a new value on every call; the several-key forms are
// pure functions of their keys.
//
// The value is read from decimal digits of a square-root expression's 15-significant-digit text (the
// digits just after the point), so it is reproducible wherever double arithmetic is IEEE.

namespace CORE {

class Pseudorandom {
public:
    // 0 ... number - 1. number must be at least 1 and the keys at least -2 (the one-key form).
    static int NextPseudoRandomFor(int number, int x);
    static int NextPseudoRandomFor(int number, int x, int y);
    static int NextPseudoRandomFor(int number, int x, int y, int z);
    static int NextPseudoRandomFor(int number, int x, int y, int z, int w);
    static void ResetCounter();

private:
    static int getNextPseudoRandInt(int key, int number);

    static int nextInt;
};

} // namespace CORE
