#pragma once
// One question of the bank: its text per language and its answers in the bank's order. Each answer
// is keyed by the localization term of its button label.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/AnswerStory.h"
#include "hub/IndicatorsValues.h"
#include "data/QuestionStory.h"
#include "data/QuestionText.h"

class Question {
public:
    using AnswerList = std::vector<std::pair<std::string, IndicatorsValues>>;

    const AnswerList& Answers() const { return answers; }
    // The text in every language (the tools read a given language without the player's record).
    const QuestionText& Texts() const { return question; }

    // The bank reader fills these.
    void SetQuestion(QuestionText text) { question = std::move(text); }
    void SetAnswers(AnswerList list) { answers = std::move(list); }
    // The story fields: nullptr / empty for a card without them. answerStories runs parallel to the
    // answers (or is empty when no answer has story fields).
    void SetStory(std::shared_ptr<const QuestionStory> value) { story = std::move(value); }
    void SetAnswerStories(std::vector<AnswerStory> value) { answerStories = std::move(value); }

    const QuestionStory* Story() const { return story.get(); }
    // The story of the answer at this index in the bank's order; nullptr when it has none.
    const AnswerStory* AnswerStoryAt(std::size_t index) const
    {
        return index < answerStories.size() && !answerStories[index].Empty() ? &answerStories[index] : nullptr;
    }

    // The sum of AbsSum over all answers; the card turns it into stars.
    int GetDifficulty() const;
    // The text in the player's current language, read anew on every call.
    const std::string& GetQuestionText() const;

private:
    QuestionText question;
    AnswerList answers;
    std::shared_ptr<const QuestionStory> story;
    std::vector<AnswerStory> answerStories;
};
