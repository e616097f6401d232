#include "core/Pseudorandom.h"

#include <gtest/gtest.h>

#include <climits>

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
