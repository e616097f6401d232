#pragma once
// One game the auto-play simulator played: its start value, how many questions it lasted and the
// five simulated values it ended with. Designers' reports are built from these.

#include <optional>

#include "hub/IndicatorType.h"

struct AutoPlayGame {
    int startValue = 0;
    int gameIndex = 0;
    int questionsCount = 0;
    int finance = 0;
    int authority = 0;
    int crime = 0;
    int military = 0;
    int science = 0;

    int Value(IndicatorType type) const;
    // The first indicator, in the game's order, at 0 or below; none for a game that was cut short.
    std::optional<IndicatorType> EndedBy() const;
};
