/*
 * Looks up a game's end values by indicator, and finds which one ended the game by checking them
 * in a fixed order.
 */
#include "tools/AutoPlayGame.h"

int AutoPlayGame::Value(IndicatorType type) const
{
    switch (type) {
    case IndicatorType::Finance: return finance;
    case IndicatorType::Authority: return authority;
    case IndicatorType::Crime: return crime;
    case IndicatorType::Military: return military;
    case IndicatorType::Science: return science;
    }
    return 0;
}

std::optional<IndicatorType> AutoPlayGame::EndedBy() const
{
    // When several values ran out on the same day, the earliest in this list is named.
    for (IndicatorType type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                               IndicatorType::Military, IndicatorType::Science})
        if (Value(type) <= 0)
            return type;
    return std::nullopt;
}
