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

// With p the position of the point in the 15-digit text, the p + 4 characters after it, read as a
// decimal integer, modulo number. Where the text holds fewer digits (its trailing zeros were dropped,
// or it ends in an exponent) the missing digits read as zeros.
int DigitsAfterPoint(double value, int number)
{
    if (number < 1) {
        Engine::Log::Error("Pseudorandom: the range " + std::to_string(number) + " holds no value; returning 0");
        return 0;
    }
    if (!std::isfinite(value)) {
        Engine::Log::Error("Pseudorandom: the keys give no number (a key below -2); returning 0");
        return 0;
    }
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    const char* point = buffer;
    while (point != end && *point != '.' && *point != 'e')
        ++point;
    const auto p = static_cast<std::size_t>(point - buffer);
    const char* digit = (point != end && *point == '.') ? point + 1 : end;
    // Read modulo number as it goes: from v >= 10^5 on the p + 4 digits may not fit an int.
    std::uint64_t result = 0;
    for (std::size_t k = 0; k < p + 4; ++k) {
        unsigned next = 0;
        if (digit != end && *digit >= '0' && *digit <= '9')
            next = static_cast<unsigned>(*digit++ - '0');
        else
            digit = end;
        result = (result * 10 + next) % static_cast<std::uint64_t>(number);
    }
    return static_cast<int>(result);
}

} // namespace

int Pseudorandom::nextInt = 0;

int Pseudorandom::NextPseudoRandomFor(int number, int x) { return getNextPseudoRandInt(x, number); }

int Pseudorandom::NextPseudoRandomFor(int number, int x, int y)
{
    return DigitsAfterPoint(std::sqrt(KeyTerm(x) * KeyTerm(y)) * E, number);
}

int Pseudorandom::NextPseudoRandomFor(int number, int x, int y, int z)
{
    return DigitsAfterPoint(std::sqrt(KeyTerm(x) * KeyTerm(y) * KeyTerm(z)) * E, number);
}

int Pseudorandom::NextPseudoRandomFor(int number, int x, int y, int z, int w)
{
    return DigitsAfterPoint(std::sqrt(KeyTerm(x) * KeyTerm(y) * KeyTerm(z) * KeyTerm(w)) * E, number);
}

void Pseudorandom::ResetCounter() { nextInt = 0; }

int Pseudorandom::getNextPseudoRandInt(int key, int number)
{
    // An int counter wraps after 2^31 calls; unsigned arithmetic keeps that wrap defined.
    nextInt = static_cast<int>(static_cast<std::uint32_t>(nextInt) + 1u);
    const double v = std::sqrt((std::sqrt(static_cast<double>(key) + 2.0) + nextInt) * E);
    return DigitsAfterPoint(v, number);
}

} // namespace CORE
