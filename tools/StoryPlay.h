#pragma once
// The story layer as the game plays it, for the tools that play many games without a scene: each day
// the card scheduled for it, else the draw among the cards whose conditions hold; after the answer,
// its marks and follow-ups. The same steps as the game controller's, in memory instead of the store.
// A bank without story fields takes the plain draw and none of this.

#include <array>
#include <cstddef>
#include <vector>

#include "data/QuestionMap.h"
#include "data/QuestionsStorage.h"
#include "data/StoryState.h"

class StoryPlay {
public:
    // A new reign: its marks and schedule go, the kept marks stay.
    void StartReign() { state.StartReign(); }
    // A fresh installation: the kept marks go too.
    void Reset() { state = StoryState(); }

    // The day's card: where it lies in the pool (for AutoPlayBank's table, the bank's places). `values`
    // are the indicators as their bars show them, in IndicatorType order.
    QuestionsStorage::DrawnPlace Next(int day, int gamesCount, const std::array<int, 5>& values);
    // The answer at `answer` (the bank's order) of the card at `place` was given on `day`.
    void Answered(const QuestionMap& pool, std::size_t place, int answer, int day, int gamesCount);

    const StoryState& State() const { return state; }
    // Whether the last Next took a scheduled card.
    bool LastWasScheduled() const { return lastScheduled; }

private:
    StoryState state;
    bool lastScheduled = false;
};
