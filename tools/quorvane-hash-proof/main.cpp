// quorvane-hash-proof: checks that the hash's arithmetic digit path gives the same digits as the
// formatted 15-digit text for every counter of a range and every key given, and counts the values
// it leaves to the text. Exits 1 at the first disagreement.

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Pseudorandom.h"

namespace {

constexpr const char* Usage =
    "Usage: quorvane-hash-proof [--from N] [--to N] [--key K]...\n"
    "Compares both digit paths of the one-key hash for counters N ... N (default 1 ... 100000000)\n"
    "and each key (default 0 and 1; repeat --key for more), then every several-key value of keys\n"
    "-2 ... 300 in pairs.\n";

// Accepts a number only when it takes up the whole text: "12x" fails because end stops at the x,
// and an empty text fails too. A number too large for T, such as 5000000000 for a 32-bit counter,
// comes back as an error and leaves value unchanged.
template <class T> bool Parse(const char* text, T& value)
{
    const std::string s = text;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

// Each call of Check raises exactly one of the two, so their sum is the number of values tried.
struct Tally {
    std::uint64_t compared = 0;
    std::uint64_t undecided = 0;
};

// Returns false only when both paths give digits and these differ. An empty result from the fast
// path is no disagreement: it leaves the value to the text, and is only counted.
bool Check(double v, Tally& tally, const std::string& what)
{
    using CORE::Pseudorandom;
    const auto fast = Pseudorandom::FastDigitsAfterPoint(v);
    if (!fast) {
        ++tally.undecided;
        return true;
    }
    ++tally.compared;
    const auto text = Pseudorandom::TextDigitsAfterPoint(v);
    if (*fast == text)
        return true;
    // 17 significant digits identify a double exactly, so the failing value can be fed in again
    // from this message.
    std::fprintf(stderr, "quorvane-hash-proof: %s: v = %.17g, fast %llu, text %llu\n", what.c_str(), v,
                 static_cast<unsigned long long>(*fast), static_cast<unsigned long long>(text));
    return false;
}

// One key's factor in the several-key value. Squaring a negative key keeps the outer root real: -2
// gives sqrt(2 + 4 + 2), about 2.83, while 2 gives sqrt(2 + 2 + 2), about 2.45.
double KeyTerm(int key)
{
    const double a = key;
    return std::sqrt(std::sqrt(std::fabs(a) + 2.0) + (key >= 0 ? a : a * a) + 2.0);
}

} // namespace

int main(int argc, char** argv)
{
    std::uint32_t from = 1, to = 100'000'000;
    std::vector<int> keys;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        bool ok = hasValue;
        if (argument == "--from" && hasValue)
            ok = Parse(argv[++i], from);
        else if (argument == "--to" && hasValue)
            ok = Parse(argv[++i], to);
        else if (argument == "--key" && hasValue) {
            int key = 0;
            // The loop below takes the root of key + 2, which is real only from -2 up.
            ok = Parse(argv[++i], key) && key >= -2;
            keys.push_back(key);
        } else {
            ok = false;
        }
        // --help also lands here, as an option that matched nothing, but prints to stdout and
        // exits with 0.
        if (!ok) {
            std::fputs(Usage, argument == "--help" ? stdout : stderr);
            return argument == "--help" ? 0 : 2;
        }
    }
    if (keys.empty())
        keys = {0, 1};
    const auto started = std::chrono::steady_clock::now();
    Tally tally;
    // The test count >= from ends the loop when to is 4294967295 and ++count wraps to 0, given a
    // from of at least 1.
    for (int key : keys)
        for (std::uint32_t count = from; count >= from && count <= to; ++count) {
            // Key 0 with count 1 gives sqrt((1.41421 + 1) * 2.71828), about 2.5617.
            const double v = std::sqrt((std::sqrt(static_cast<double>(key) + 2.0) + static_cast<int>(count)) *
                                       2.718281828459045);
            if (!Check(v, tally, "key " + std::to_string(key) + ", count " + std::to_string(count)))
                return 1;
        }
    // Runs whatever the options say: 303 keys on each side make 91,809 pairs.
    for (int x = -2; x <= 300; ++x)
        for (int y = -2; y <= 300; ++y)
            if (!Check(std::sqrt(KeyTerm(x) * KeyTerm(y)) * 2.718281828459045, tally,
                       "keys " + std::to_string(x) + ", " + std::to_string(y)))
                return 1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    // The percentage cannot divide by zero, since the pairs above have always been tallied by now.
    std::printf("agreed: %llu values compared, %llu left to the text (%.6f%%), %.1f s\n",
                static_cast<unsigned long long>(tally.compared), static_cast<unsigned long long>(tally.undecided),
                100.0 * static_cast<double>(tally.undecided) /
                    static_cast<double>(tally.compared + tally.undecided),
                took.count());
    return 0;
}
