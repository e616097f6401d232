/*
 * Checks writing floats as text and reading integers and floats back. The Try readers give no
 * value on bad text, while ParseInt throws and tells malformed text from a number out of range by
 * the exception type. The last test joins the float writer and reader.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace CORE::NumberText;

TEST(NumberText, FloatsUseSevenSignificantDigitsAndInvariantForm)
{
    // 1234.5678 has eight digits and is rounded to 1234.568. Small numbers stay plain at 0.0001
    // and take an exponent of at least two digits at 0.000015; 1e7 takes one too.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},          {0.1f, "0.1"},         {-2.5f, "-2.5"},       {1234.5678f, "1234.568"},
        {1e7f, "1E+07"},      {1.5e-5f, "1.5E-05"},  {0.0001f, "0.0001"},   {3.0f, "3"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.value), c.text) << c.value;
}

TEST(NumberText, LenientIntegerReadAllowsWhiteSpaceAndOneSign)
{
    EXPECT_EQ(TryParseInt("42"), 42);
    EXPECT_EQ(TryParseInt("  -7\t"), -7);
    EXPECT_EQ(TryParseInt("+007"), 7);
    EXPECT_EQ(TryParseInt("2147483647"), 2147483647);
    EXPECT_EQ(TryParseInt("-2147483648"), std::numeric_limits<int>::min());
    // 2147483648 is one past the largest int and must be refused, not wrapped; the last entry is
    // too long even for 64 bits.
    for (const char* bad : {"", " ", "-", "1.0", "1,000", "12a", "--1", "+-1", "2147483648", "99999999999999999999"})
        EXPECT_EQ(TryParseInt(bad), std::nullopt) << '"' << bad << '"';
}

TEST(NumberText, StrictIntegerReadNamesTheFault)
{
    EXPECT_EQ(ParseInt(" 15 "), 15);
    EXPECT_THROW(ParseInt(""), std::invalid_argument);
    EXPECT_THROW(ParseInt("x"), std::invalid_argument);
    EXPECT_THROW(ParseInt("-2147483649"), std::out_of_range);
}

TEST(NumberText, LenientFloatRead)
{
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"1.5", 1.5f},    {" -0.25 ", -0.25f}, {"+3", 3.0f},   {"1e3", 1000.0f},
        {"2.5E-1", 0.25f}, {"1,234.5", 1234.5f}, {".5", 0.5f},   {"5.", 5.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TryParseFloat(c.text), c.value) << c.text;
    EXPECT_EQ(TryParseFloat("Infinity"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(TryParseFloat("-Infinity"), -std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(*TryParseFloat("NaN")));
    // A comma may group digits before the point, as in "1,234.5", but may not come first or follow
    // the point.
    for (const char* bad : {"", "abc", "1.2.3", "inf", "-NaN", "1.5,0", ",5", "1e", "0x10", "1 2"})
        EXPECT_EQ(TryParseFloat(bad), std::nullopt) << '"' << bad << '"';
}

TEST(NumberText, FloatTextReadsBackToTheSameFloat)
{
    // Seven digits do not fix every float exactly, so a relative error of a millionth is allowed:
    // 1/3 is written as 0.3333333, about 3.3e-8 off, against a tolerance of 3.3e-7.
    for (float value : {0.1f, 1.0f / 3.0f, -123.456f, 6.02e23f, 1.17549435e-38f})
        EXPECT_NEAR(*TryParseFloat(FormatFloat(value)), value, std::fabs(value) * 1e-6f) << value;
}
