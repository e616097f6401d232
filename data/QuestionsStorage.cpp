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
    const std::size_t place = Draw(std::nullopt);
    return questions->AtPlace(place);
}

std::pair<int, std::shared_ptr<const Question>> QuestionsStorage::GetRandomQuestion(int gamesCount)
{
    const std::size_t place = Draw(gamesCount);
    return questions->AtPlace(place);
}

QuestionsStorage::DrawnPlace QuestionsStorage::TakeRandomPlace(int gamesCount)
{
    const std::size_t place = Draw(gamesCount);
    return {*questions, place};
}

std::size_t QuestionsStorage::Draw(const std::optional<int>& gamesCount)
{
    QuestionMap& pool = Questions();
    if (pool.Empty())
        throw std::out_of_range("QuestionsStorage: the question bank is empty; there is nothing to draw");
    // The stored count is read after the pool, as the game's draw does (building the pool may reset
    // the store's list of asked questions, never the count).
    const int key = gamesCount ? *gamesCount : PlayerData::GamesCount();
    const int index = CORE::Pseudorandom::NextPseudoRandomFor(static_cast<int>(pool.Size()), key);
    // The index-th entry in the pool's order, removed from the pool (one descent for both).
    return pool.TakePlaceAt(static_cast<std::size_t>(index));
}
