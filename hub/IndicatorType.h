#pragma once
// The five indicators of the state, stored and compared as these integers.

#include <string>

enum class IndicatorType : int { Finance = 0, Authority = 1, Crime = 2, Military = 3, Science = 4 };

// The value's name ("Finance" ... "Science"), which the game-over event carries as text; a value outside
// the enumeration gives its number, as an enumeration's text form does.
inline std::string ToString(IndicatorType type)
{
    switch (type) {
    case IndicatorType::Finance: return "Finance";
    case IndicatorType::Authority: return "Authority";
    case IndicatorType::Crime: return "Crime";
    case IndicatorType::Military: return "Military";
    case IndicatorType::Science: return "Science";
    }
    return std::to_string(static_cast<int>(type));
}
