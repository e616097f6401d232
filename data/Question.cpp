/*
 * Adds up a question's answer deltas and picks its text by the stored language.
 */
#include "data/Question.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/PlayerData.h"

int Question::GetDifficulty() const
{
    // Summed in 64 bits and capped at the largest int, so huge deltas cannot wrap in the cast.
    std::int64_t difficulty = 0;
    for (const auto& [term, values] : answers)
        difficulty += values.AbsSum();
    return static_cast<int>(std::min<std::int64_t>(difficulty, std::numeric_limits<int>::max()));
}

const std::string& Question::GetQuestionText() const
{
    return question.GetLocalizedQuestion(PlayerData::Localization());
}
