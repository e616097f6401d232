/*
 * Converts ints and floats to text and back without consulting the locale. Both int parsers share
 * one reader that tells why a text failed, which one turns into an empty result and the other into
 * a matching exception. The float parser trims, takes off the sign, handles the special names and
 * drops the commas before std::from_chars sees the rest.
 */
#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace CORE::NumberText {
namespace {

// The range covers tab, line feed, vertical tab, form feed and carriage return.
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

enum class IntResult { Ok, NotANumber, OutOfRange };

// Writes `value` only when the result is Ok.
IntResult ReadInt(std::string_view text, int& value)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return IntResult::NotANumber;
    std::uint64_t magnitude = 0;
    bool tooLarge = false;
    for (char c : text) {
        if (!IsDigit(c))
            return IntResult::NotANumber;
        // Once the number is too large the sum stops, so it cannot wrap, but the loop goes on:
        // "99999999999x" is still NotANumber, not OutOfRange.
        if (!tooLarge) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
            tooLarge = magnitude > 1ull << 32;
        }
    }
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    // The sign is applied before this test, so "-2147483648" passes while "2147483648" is out of
    // range.
    if (tooLarge || signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return IntResult::OutOfRange;
    value = static_cast<int>(signedValue);
    return IntResult::Ok;
}

} // namespace

std::string FormatInt(int value) { return std::to_string(value); }

std::string FormatFloat(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Seven digits with sign, point and exponent fit easily, so the result's error code is not
    // consulted.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text(buffer, result.ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

std::optional<int> TryParseInt(std::string_view text)
{
    int value = 0;
    if (ReadInt(text, value) != IntResult::Ok)
        return std::nullopt;
    return value;
}

int ParseInt(std::string_view text)
{
    int value = 0;
    switch (ReadInt(text, value)) {
    case IntResult::Ok: return value;
    case IntResult::OutOfRange:
        throw std::out_of_range("\"" + std::string(text) + "\" is outside the range of an int");
    case IntResult::NotANumber: break;
    }
    throw std::invalid_argument("\"" + std::string(text) + "\" is not an integer");
}

std::optional<float> TryParseFloat(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (EqualsIgnoringCase(text, "Infinity"))
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    // "+NaN" is accepted, but "-NaN" falls through to the digit test below and is refused.
    if (!negative && EqualsIgnoringCase(text, "NaN"))
        return std::numeric_limits<float>::quiet_NaN();
    // from_chars takes neither a sign nor thousands separators, and would accept "inf" and "nan".
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.'))
        return std::nullopt;
    std::string plain;
    plain.reserve(text.size());
    bool inIntegerPart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' || c == 'e' || c == 'E')
            inIntegerPart = false;
        // Group sizes are not checked: "1,234.5" becomes "1234.5" and "1,2" becomes "12". A comma
        // after the point or exponent makes the text fail.
        if (c == ',') {
            if (!inIntegerPart || plain.empty())
                return std::nullopt;
            continue;
        }
        plain.push_back(c);
    }
    float value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::general);
    // The whole text must be used up, so "12x" fails, and so does a value outside float such as
    // "1e99".
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size())
        return std::nullopt;
    // Negating last keeps the sign of zero: "-0" gives negative zero.
    return negative ? -value : value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Folding ASCII case never changes the length, so texts of different length cannot match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace CORE::NumberText
