#include "data/QuestionsStorage.h"

#include <stdexcept>
#include <string>

#include "core/Pseudorandom.h"
#include "data/PlayerData.h"

QuestionMap QuestionsStorage::allQuestions;
std::optional<QuestionMap> QuestionsStorage::questions;

QuestionMap& QuestionsStorage::Questions()
{
    if (!questions) {
        const auto excluded = PlayerData::ExcludedQuestions();
        questions = allQuestions;
        for (int number : excluded)
            questions->Remove(number);
    }
    if (questions->Empty()) {
        PlayerData::SetExcludedQuestions({});
        questions = allQuestions;
    }
    return *questions;
}

std::shared_ptr<const Question> QuestionsStorage::GetQuestion(int number)
{
    auto question = allQuestions.FindShared(number);
    if (!question)
        throw std::out_of_range("QuestionsStorage: question " + std::to_string(number) + " is not in the bank");
    return question;
}

std::pair<int, std::shared_ptr<const Question>> QuestionsStorage::GetRandomQuestion()
{
    return Draw(std::nullopt);
}

std::pair<int, std::shared_ptr<const Question>> QuestionsStorage::GetRandomQuestion(int gamesCount)
{
    return Draw(gamesCount);
}

std::pair<int, std::shared_ptr<const Question>> QuestionsStorage::Draw(std::optional<int> gamesCount)
{
    const QuestionMap& pool = Questions();
    const auto count = static_cast<int>(Questions().Size());
    if (count == 0)
        throw std::out_of_range("QuestionsStorage: the question bank is empty; there is nothing to draw");
    // The stored count is read after the pool, as the game's draw does (building the pool may reset
    // the store's list of asked questions, never the count).
    const int key = gamesCount ? *gamesCount : PlayerData::GamesCount();
    const int index = CORE::Pseudorandom::NextPseudoRandomFor(count, key);
    auto entry = pool.At(static_cast<std::size_t>(index));
    Questions().Remove(entry.first);
    return entry;
}
