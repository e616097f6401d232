#pragma once
// One answer as the card hands it to a button.

#include <string>

#include "hub/Direction.h"
#include "hub/IndicatorsValues.h"

class OptionButtonInfo {
public:
    OptionButtonInfo() = default;
    OptionButtonInfo(std::string optionName, IndicatorsValues values, Direction destroyAnimationDirection)
        : Name(std::move(optionName)), Values(values), DestroyAnimationDirection(destroyAnimationDirection)
    {
    }

    std::string Name;
    IndicatorsValues Values;
    Direction DestroyAnimationDirection = Direction::Right;
};
