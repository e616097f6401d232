#pragma once
// Number texts in the invariant ("en-US") form the game stores and logs: ASCII digits, a leading "-",
// "." as the decimal separator. Independent of the process locale, so the stored texts never change
// with the user's settings.

#include <optional>
#include <string>
#include <string_view>

namespace CORE::NumberText {

std::string FormatInt(int value);
// The general format with 7 significant digits: "0.1", "1234.568", "1E+07", "NaN", "-Infinity".
std::string FormatFloat(float value);

// Leading and trailing white space and one leading sign allowed; nothing else. Empty when the text is
// not such an integer or lies outside int.
std::optional<int> TryParseInt(std::string_view text);
// As TryParseInt, but throws std::invalid_argument when the text is not an integer and
// std::out_of_range when it lies outside int.
int ParseInt(std::string_view text);

// White space, a sign, thousands separators in the integer part, a decimal point and an exponent
// allowed, and the names "NaN", "Infinity" and "-Infinity". Empty when the text does not parse.
std::optional<float> TryParseFloat(std::string_view text);

// ASCII letters compared without their case; the culture never changes what matches.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace CORE::NumberText
