/*
 * Plays a day in two steps, Next and then Answered with the place Next gave; the state they share
 * carries marks and follow-ups on to later days.
 */
#include "tools/StoryPlay.h"

QuestionsStorage::DrawnPlace StoryPlay::Next(int day, int gamesCount, const std::array<int, 5>& values)
{
    lastScheduled = false;
    if (!QuestionsStorage::StoryInBank())
        return QuestionsStorage::TakeRandomPlace(gamesCount);
    // Set before TakeDue and the draw, as both judge cards by this state.
    state.indicators = values;
    const QuestionMap& bank = QuestionsStorage::AllQuestions();
    const auto due = state.TakeDue(day, [&](int card) {
        const Question* question = bank.Find(card);
        return question && (!question->Story() || question->Story()->Hold(state));
    });
    if (!due)
        return QuestionsStorage::TakeRandomPlace(gamesCount, state);
    QuestionsStorage::TakeFromPool(*due);
    lastScheduled = true;
    // The bank's place: the pool's copies share it, so AutoPlayBank's table covers both.
    return {bank, bank.PlaceOf(*due)};
}

void StoryPlay::Answered(const QuestionMap& pool, std::size_t place, int answer, int day, int gamesCount)
{
    // A negative answer changes nothing and must be caught before the cast to an unsigned type.
    if (answer < 0 || !QuestionsStorage::StoryInBank())
        return;
    if (const AnswerStory* story = pool.AtPlace(place).second->AnswerStoryAt(static_cast<std::size_t>(answer)))
        state.Apply(*story, QuestionsStorage::AllQuestions().Story(), day, gamesCount);
}
