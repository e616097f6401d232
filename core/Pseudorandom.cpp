#include "core/Pseudorandom.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/services/Log.h"

namespace CORE {
namespace {

constexpr double E = 2.718281828459045;

double KeyTerm(int key)
{
    const double a = key;
    const double shifted = key >= 0 ? a : a * a;
    return std::sqrt(std::sqrt(std::fabs(a) + 2.0) + shifted + 2.0);
}

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::uint64_t IntegerPowersOfTen[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                                                10000000ull, 100000000ull, 1000000000ull, 10000000000ull,
                                                100000000000ull, 1000000000000ull, 10000000000000ull,
                                                100000000000000ull, 1000000000000000ull};

// The digits the hash reads (p + 4 after the point, missing ones as 0) from the 15 significant digits
// of a fixed-point text with p digits before the point. One function per p, so that the divisions are
// by constants, which compile to multiplications: two 64-bit divisions cost more than the rest of the
// fast path.
template <int p>
std::uint64_t ReadDigits(std::uint64_t significant)
{
    constexpr int after = 15 - p; // digits after the point in the text
    constexpr int wanted = p + 4; // digits the hash reads
    const std::uint64_t tail = significant % IntegerPowersOfTen[after];
    if constexpr (wanted <= after)
        return tail / IntegerPowersOfTen[after - wanted];
    else
        return tail * IntegerPowersOfTen[wanted - after];
}

constexpr std::uint64_t Undecided = ~std::uint64_t{0}; // above every digits value (at most 10 digits)

// FastDigitsAfterPoint without the optional, which GCC returns through memory in parts and then loads
// whole: that stalled the load for longer than the rest of the fast path took.
std::uint64_t FastDigits(double v)
{
    // 1 <= v < 10^6: the text is fixed-point with p digits before the point and 15 - p after.
    if (!(v >= 1.0 && v < 1e6))
        return Undecided;
    int p = 1;
    while (v >= PowersOfTen[p])
        ++p;
    // The 15 significant digits are round(v * 10^(15 - p)). The true product is x + error, with x a
    // double that counts eighths or finer and the error (exact by fma) under half of x's last place.
    const double scale = PowersOfTen[15 - p];
    const double x = v * scale;
    const double whole = std::floor(x);
    const double fraction = x - whole; // exact: whole and x are close
    // fraction counts x's last places (at most an eighth), and the error is under half of one, so only
    // a fraction of exactly one half leaves the error to decide the rounding (and only then is it
    // worked out: fma is a library call on the baseline target).
    double rounded = fraction > 0.5 ? whole + 1 : whole;
    if (fraction == 0.5) {
        const double error = std::fma(v, scale, -x);
        if (error == 0)
            return Undecided; // exactly half way: the text's rounding rule decides
        if (error > 0)
            rounded = whole + 1;
    }
    const auto significant = static_cast<std::uint64_t>(rounded);
    if (significant >= IntegerPowersOfTen[15])
        return Undecided; // rounded up to the next power of ten: the point moves
    switch (p) {
    case 1: return ReadDigits<1>(significant);
    case 2: return ReadDigits<2>(significant);
    case 3: return ReadDigits<3>(significant);
    case 4: return ReadDigits<4>(significant);
    case 5: return ReadDigits<5>(significant);
    default: return ReadDigits<6>(significant);
    }
}

// The read digits modulo number. Where v's 15-digit text holds fewer digits (its trailing zeros were
// dropped, or it ends in an exponent) the missing digits read as zeros.
int DigitsModulo(double value, int number)
{
    if (number < 1) {
        Engine::Log::Error("Pseudorandom: the range " + std::to_string(number) + " holds no value; returning 0");
        return 0;
    }
    if (!std::isfinite(value)) {
        Engine::Log::Error("Pseudorandom: the keys give no number (a key below -2); returning 0");
        return 0;
    }
    return static_cast<int>(Pseudorandom::DigitsAfterPoint(value) % static_cast<std::uint64_t>(number));
}

} // namespace

int Pseudorandom::nextInt = 0;
const Engine::ProcessState::Registration Pseudorandom::registration{"Pseudorandom", [] { nextInt = 0; }};

int Pseudorandom::NextPseudoRandomFor(int number, int x) { return getNextPseudoRandInt(x, number); }

int Pseudorandom::NextPseudoRandomFor(int number, int x, int y)
{
    return DigitsModulo(std::sqrt(KeyTerm(x) * KeyTerm(y)) * E, number);
}

int Pseudorandom::NextPseudoRandomFor(int number, int x, int y, int z)
{
    return DigitsModulo(std::sqrt(KeyTerm(x) * KeyTerm(y) * KeyTerm(z)) * E, number);
}

int Pseudorandom::NextPseudoRandomFor(int number, int x, int y, int z, int w)
{
    return DigitsModulo(std::sqrt(KeyTerm(x) * KeyTerm(y) * KeyTerm(z) * KeyTerm(w)) * E, number);
}

void Pseudorandom::ResetCounter() { nextInt = 0; }

std::uint64_t Pseudorandom::TextDigitsAfterPoint(double v)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15).ptr;
    const char* point = buffer;
    while (point != end && *point != '.' && *point != 'e')
        ++point;
    const auto p = static_cast<std::size_t>(point - buffer);
    const char* digit = (point != end && *point == '.') ? point + 1 : end;
    // At most 19 digits are read (the text is fixed below 10^15 and starts "d." above), which fits.
    std::uint64_t result = 0;
    for (std::size_t k = 0; k < p + 4; ++k) {
        unsigned next = 0;
        if (digit != end && *digit >= '0' && *digit <= '9')
            next = static_cast<unsigned>(*digit++ - '0');
        else
            digit = end;
        result = result * 10 + next;
    }
    return result;
}

std::optional<std::uint64_t> Pseudorandom::FastDigitsAfterPoint(double v)
{
    const std::uint64_t digits = FastDigits(v);
    if (digits == Undecided)
        return std::nullopt;
    return digits;
}

std::uint64_t Pseudorandom::DigitsAfterPoint(double v)
{
    const std::uint64_t fast = FastDigits(v);
    return fast != Undecided ? fast : TextDigitsAfterPoint(v);
}

int Pseudorandom::getNextPseudoRandInt(int key, int number)
{
    // An int counter wraps after 2^31 calls; unsigned arithmetic keeps that wrap defined.
    nextInt = static_cast<int>(static_cast<std::uint32_t>(nextInt) + 1u);
    const double v = std::sqrt((std::sqrt(static_cast<double>(key) + 2.0) + nextInt) * E);
    return DigitsModulo(v, number);
}

} // namespace CORE
