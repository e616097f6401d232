/*
 * Checks the sums, signs, limits and log text of a set of indicator changes, including what
 * happens when a field is altered after its sum has been cached.
 */
#include "hub/IndicatorsValues.h"

#include <gtest/gtest.h>

#include <climits>

TEST(IndicatorsValues, AbsSumAddsMagnitudes)
{
    EXPECT_EQ(IndicatorsValues(1, -2, 3, -4, 5).AbsSum(), 15);
    EXPECT_EQ(IndicatorsValues().AbsSum(), 0);
}

TEST(IndicatorsValues, AbsSumIsCachedOnceNotZero)
{
    IndicatorsValues values(1, 0, 0, 0, 0);
    EXPECT_EQ(values.AbsSum(), 1);
    values.finance = 9; // the fields never change after loading, so the cache may keep the old sum
    EXPECT_EQ(values.AbsSum(), 1);

    IndicatorsValues zero;
    EXPECT_EQ(zero.AbsSum(), 0);
    zero.military = -4; // 0 is never cached: computed again
    EXPECT_EQ(zero.AbsSum(), 4);
}

// Crime alone changes sign: a stored 3 is read as -3. A type outside the known ones gives 0.
TEST(IndicatorsValues, CrimeMovesByItsNegation)
{
    const IndicatorsValues values(1, 2, 3, 4, 5);
    EXPECT_EQ(values.GetIndicatorValue(IndicatorType::Finance), 1);
    EXPECT_EQ(values.GetIndicatorValue(IndicatorType::Authority), 2);
    EXPECT_EQ(values.GetIndicatorValue(IndicatorType::Crime), -3);
    EXPECT_EQ(values.GetIndicatorValue(IndicatorType::Military), 4);
    EXPECT_EQ(values.GetIndicatorValue(IndicatorType::Science), 5);
    EXPECT_EQ(values.GetIndicatorValue(static_cast<IndicatorType>(7)), 0);
}

// The magnitude of INT_MIN does not fit in an int, so both taking it and negating crime have to
// stop at INT_MAX.
TEST(IndicatorsValues, ExtremeDeltasSaturate)
{
    const IndicatorsValues values(INT_MIN, INT_MAX, INT_MIN, 0, 0);
    EXPECT_EQ(values.AbsSum(), INT_MAX);
    EXPECT_EQ(values.GetIndicatorValue(IndicatorType::Crime), INT_MAX);
}

TEST(IndicatorsValues, DebugStringKeepsItsLogForm)
{
    // The log order differs from the constructor's: crime, the third argument, is printed second.
    EXPECT_EQ(IndicatorsValues(1, 2, 3, 4, 5).ToDebugString(), "Finance=1;Crime=3;\nAutority=2;Military=4;\nScience=5");
    EXPECT_EQ(ToString(IndicatorType::Military), "Military");
    EXPECT_EQ(ToString(static_cast<IndicatorType>(9)), "9");
}
