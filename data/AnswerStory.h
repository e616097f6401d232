#pragma once
// What an answer does to the story besides its five deltas: marks it sets or clears, and cards it
// schedules for a later day of the same reign. An answer without story fields has an empty one.

#include <string>
#include <vector>

struct FollowUp {
    int card = -1;
    int minDays = 1; // days after the day of the answer; 1 is the next card
    int maxDays = 1;
    bool operator==(const FollowUp&) const = default;
};

struct AnswerStory {
    std::vector<std::string> set;
    std::vector<std::string> clear;
    std::vector<FollowUp> followUps;

    bool Empty() const { return set.empty() && clear.empty() && followUps.empty(); }
};
