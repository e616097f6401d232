#pragma once
// One question of the bank: its text per language and its answers in the bank's order. Each answer
// is keyed by the localization term of its button label.

#include <string>
#include <utility>
#include <vector>

#include "data/IndicatorsValues.h"
#include "data/QuestionText.h"

class Question {
public:
    using AnswerList = std::vector<std::pair<std::string, IndicatorsValues>>;

    const AnswerList& Answers() const { return answers; }

    // The bank reader fills these.
    void SetQuestion(QuestionText text) { question = std::move(text); }
    void SetAnswers(AnswerList list) { answers = std::move(list); }

    // The sum of AbsSum over all answers; the card turns it into stars.
    int GetDifficulty() const;
    // The text in the player's current language, read anew on every call.
    const std::string& GetQuestionText() const;

private:
    QuestionText question;
    AnswerList answers;
};
