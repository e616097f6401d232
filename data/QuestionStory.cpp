/*
 * Checks a card's marks, then its indicator ranges, against the story state; the first failure
 * decides.
 */
#include "data/QuestionStory.h"

#include "data/StoryState.h"

bool QuestionStory::Hold(const StoryState& state) const
{
    for (const auto& mark : required)
        if (!state.HasMark(mark))
            return false;
    for (const auto& mark : excluded)
        if (state.HasMark(mark))
            return false;
    if (state.indicators)
        for (const IndicatorRange& range : ranges) {
            // The enum's value is the index, so its order must match the indicators'.
            const int value = (*state.indicators)[static_cast<std::size_t>(range.type)];
            if (value < range.min || value > range.max)
                return false;
        }
    return true;
}
