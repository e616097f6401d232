#pragma once
// Numbers from program arguments and settings: the whole text must be the number, so "12x", " 12" and ""
// are refused rather than read as 12 or 0.

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace Base {

template <class Number> std::optional<Number> ParseNumber(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace Base
