#pragma once
// A card's place in the story: who speaks it, and when it may be drawn. A card without story fields
// has none (Question::Story() is nullptr) and is drawn as every card always was.

#include <climits>
#include <string>
#include <vector>

#include "hub/IndicatorType.h"

class StoryState;

// An inclusive range of one indicator's value, as its bar shows it (Crime's bar falls as crime rises).
struct IndicatorRange {
    IndicatorType type = IndicatorType::Finance;
    int min = INT_MIN;
    int max = INT_MAX;
};

class QuestionStory {
public:
    std::string speaker;               // a cast id, or empty
    std::vector<std::string> required; // every one must be set
    std::vector<std::string> excluded; // none may be set
    std::vector<IndicatorRange> ranges;
    bool scheduledOnly = false; // never drawn from the pool; shown only when an answer schedules it

    // Whether the draw may take it today. Ranges are not checked when the state carries no indicators.
    bool HasConditions() const { return scheduledOnly || !required.empty() || !excluded.empty() || !ranges.empty(); }
    bool DrawableIn(const StoryState& state) const { return !scheduledOnly && Hold(state); }
    // The conditions without scheduledOnly: whether a scheduled card may be shown when it falls due.
    bool Hold(const StoryState& state) const;
};
