#pragma once
// A deterministic hash for draws that must not depend on a random generator. The one-key form counts
// its calls process-wide, so the same key gives a new value on every call; the several-key forms are
// pure functions of their keys.
//
// The value is read from decimal digits of a square-root expression's 15-significant-digit text (the
// digits just after the point), so it is reproducible wherever double arithmetic is IEEE.

#include <cstdint>
#include <optional>

#include "platform/services/ProcessState.h"

namespace CORE {

class Pseudorandom {
public:
    // 0 ... number - 1. number must be at least 1 and the keys at least -2 (the one-key form).
    static int NextPseudoRandomFor(int number, int x);
    static int NextPseudoRandomFor(int number, int x, int y);
    static int NextPseudoRandomFor(int number, int x, int y, int z);
    static int NextPseudoRandomFor(int number, int x, int y, int z, int w);
    static void ResetCounter();

    // The digits the hash reads from v's 15-significant-digit text (the p + 4 characters after the
    // point, p being the point's position, missing ones read as 0) as one integer. The text path
    // formats v; the fast path works them out arithmetically and is exact where it answers: it answers
    // none where it cannot decide (a value exactly half way between two 15-digit texts, or outside
    // 1 ... 10^6), and the hash then takes the text path. Public for the proof that both agree.
    static std::uint64_t TextDigitsAfterPoint(double v);
    static std::optional<std::uint64_t> FastDigitsAfterPoint(double v);
    // The digits the hash reads: the fast path's where it answers, else the text path's.
    static std::uint64_t DigitsAfterPoint(double v);

private:
    static int getNextPseudoRandInt(int key, int number);

    static int nextInt;
    static const Engine::ProcessState::Registration registration;
};

} // namespace CORE
