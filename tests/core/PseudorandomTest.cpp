#include "core/Pseudorandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "platform/services/Log.h"

using CORE::Pseudorandom;

// Each test starts a fresh count, as a new process does.
class PseudorandomTest : public ::testing::Test {
protected:
    void SetUp() override { Pseudorandom::ResetCounter(); }
};

TEST_F(PseudorandomTest, OneKeyWorkedValues)
{
    // v = 2.56174020084359, 3.0464396736317, 3.46396831878357: the five digits after the point.
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(INT_MAX, 0), 56174);
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(INT_MAX, 0), 4643);
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(INT_MAX, 0), 46396);
}

TEST_F(PseudorandomTest, FirstDrawFromAPoolOf120TakesEntry14)
{
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(120, 0), 14);
}

TEST_F(PseudorandomTest, CounterIsProcessWideAndResettable)
{
    const int first = Pseudorandom::NextPseudoRandomFor(INT_MAX, 5);
    Pseudorandom::NextPseudoRandomFor(INT_MAX, 9); // another key still moves the shared counter
    const int third = Pseudorandom::NextPseudoRandomFor(INT_MAX, 5);
    EXPECT_NE(first, third);
    Pseudorandom::ResetCounter();
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(INT_MAX, 5), first);
}

TEST_F(PseudorandomTest, SeveralKeyFormsArePureAndLeaveTheCounterAlone)
{
    // v = 6.27472423900015.
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(INT_MAX, 1, 2), 27472);
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(INT_MAX, 1, 2), 27472);
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(100, 1, 2), 72);
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(INT_MAX, 1, 2, 3), Pseudorandom::NextPseudoRandomFor(INT_MAX, 1, 2, 3));
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(INT_MAX, 0), 56174) << "the counter moved";
}

TEST_F(PseudorandomTest, FromTenOnSixDigitsAreRead)
{
    // key 0, call 37: v = sqrt((sqrt 2 + 37) e) = 10.2197...; the text "10.2197..." yields six digits.
    for (int call = 1; call < 37; ++call)
        Pseudorandom::NextPseudoRandomFor(INT_MAX, 0);
    const int result = Pseudorandom::NextPseudoRandomFor(INT_MAX, 0);
    EXPECT_GE(result, 100000 / 10); // six digits, the first of which may be 0
    EXPECT_LT(result, 1000000);
}

TEST_F(PseudorandomTest, ResultsStayInRange)
{
    for (int number : {1, 2, 7, 120, 1000})
        for (int key = -2; key < 40; ++key) {
            EXPECT_GE(Pseudorandom::NextPseudoRandomFor(number, key), 0);
            EXPECT_LT(Pseudorandom::NextPseudoRandomFor(number, key), number);
            EXPECT_LT(Pseudorandom::NextPseudoRandomFor(number, key, -key, key * 1000, INT_MIN), number);
        }
}

TEST_F(PseudorandomTest, BadArgumentsLogAndGiveZero)
{
    Engine::CapturingLogSink log;
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(0, 0), 0);
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(10, -3), 0);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 2u);
}

TEST_F(PseudorandomTest, DigitsTheTextDroppedReadAsZeros)
{
    // v = 1046.92236570000 prints as "1046.9223657": eight digits are needed, seven are there.
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(INT_MAX, -60557, 2), 92236570);
    // v = 108731.280002193: fifteen significant digits leave nine decimals where ten are needed, and
    // the ten-digit number exceeds an int before the modulo.
    EXPECT_EQ(Pseudorandom::NextPseudoRandomFor(INT_MAX, -40000, -40000), 2800021930LL % INT_MAX);
}

namespace {

// The one-key hash's value for a key and a count, as the draw computes it.
double OneKeyValue(int key, std::uint32_t count)
{
    return std::sqrt((std::sqrt(static_cast<double>(key) + 2.0) + static_cast<int>(count)) * 2.718281828459045);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint32_t ProvenCounters = 1'000'000; // the sanitizers' build is many times slower
#else
constexpr std::uint32_t ProvenCounters = 10'000'000;
#endif

} // namespace

// The arithmetic digits equal the formatted text's for ten million of the counter's values, spread over
// keys of every size (quorvane-hash-proof checks any range beyond: hundreds of millions in a minute).
TEST(PseudorandomDigits, TheFastPathAgreesWithTheTextOverMillionsOfCounters)
{
    const int keys[] = {0, 1, 7, 41, 1000, -2, 123456, INT_MAX};
    std::uint64_t compared = 0;
    std::uint64_t undecided = 0;
    for (std::size_t k = 0; k < std::size(keys); ++k) {
        // Key 0 gets half the counters, from 1 on; the others share the rest.
        const std::uint32_t counters = k == 0 ? ProvenCounters / 2 : ProvenCounters / 2 / (std::size(keys) - 1);
        for (std::uint32_t count = 1; count <= counters; ++count) {
            const double v = OneKeyValue(keys[k], count);
            const auto fast = Pseudorandom::FastDigitsAfterPoint(v);
            if (!fast) {
                ++undecided;
                continue;
            }
            ++compared;
            if (*fast != Pseudorandom::TextDigitsAfterPoint(v))
                FAIL() << "key " << keys[k] << ", count " << count << ": " << *fast << " against the text's "
                       << Pseudorandom::TextDigitsAfterPoint(v);
        }
    }
    EXPECT_GT(compared, ProvenCounters / 2);
    EXPECT_LT(undecided, compared / 1000) << "the fast path leaves too much to the text";
}

// Where the arithmetic cannot decide it says so, and the hash reads the text there.
TEST(PseudorandomDigits, UndecidableValuesFallBackToTheText)
{
    struct Case {
        const char* name;
        double v;
        bool fast;
    } cases[] = {
        // 1.000030517578125 is exactly half way between two 15-digit texts.
        {"an exact tie", 1.0 + std::ldexp(1.0, -15), false},
        {"just below ten, printed as 10", std::nextafter(10.0, 0.0), false},
        {"just below a million", std::nextafter(1e6, 0.0), false},
        {"a million and more", 1234567.891, false},
        {"below one", 0.75, false},
        {"a whole number", 3.0, true},
        {"just above a tie", std::nextafter(1.0 + std::ldexp(1.0, -15), 2.0), true},
        {"just below a tie", std::nextafter(1.0 + std::ldexp(1.0, -15), 0.0), true},
        {"the first draw", 2.56174020084359, true},
        {"two digits before the point", 54.0987654321234, true},
        {"three digits before the point", 654.098765432123, true},
        {"four digits before the point", 7654.09876543212, true},
        {"five digits before the point", 87654.0987654321, true},
        {"six digits before the point", 987654.098765432, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fast = Pseudorandom::FastDigitsAfterPoint(c.v);
        EXPECT_EQ(fast.has_value(), c.fast);
        if (fast) {
            EXPECT_EQ(*fast, Pseudorandom::TextDigitsAfterPoint(c.v));
        }
        EXPECT_EQ(Pseudorandom::DigitsAfterPoint(c.v), Pseudorandom::TextDigitsAfterPoint(c.v)) << "what the hash reads";
    }
    EXPECT_EQ(Pseudorandom::TextDigitsAfterPoint(2.56174020084359), 56174u);
    EXPECT_EQ(Pseudorandom::TextDigitsAfterPoint(3.0), 0u);
}
