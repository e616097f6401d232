#include "data/QuestionsStorage.h"

#include <stdexcept>
#include <string>

#include "core/Pseudorandom.h"
#include "data/PlayerData.h"
#include "platform/services/Log.h"

QuestionMap QuestionsStorage::allQuestions;
std::optional<QuestionMap> QuestionsStorage::questions;
std::vector<std::size_t> QuestionsStorage::conditional;
bool QuestionsStorage::storyInBank = false;

namespace {

const StoryState& NoStory()
{
    static const StoryState none;
    return none;
}

} // namespace

void QuestionsStorage::SetAllQuestions(QuestionMap questions)
{
    allQuestions = std::move(questions);
    conditional.clear();
    storyInBank = !allQuestions.Story().Empty();
    for (std::size_t place = 0; place < allQuestions.Places(); ++place) {
        const QuestionStory* story = allQuestions.AtPlace(place).second->Story();
        if (story && story->HasConditions())
            conditional.push_back(place);
        const Question& question = *allQuestions.AtPlace(place).second;
        for (std::size_t answer = 0; answer < question.Answers().size() && !storyInBank; ++answer)
            storyInBank = question.AnswerStoryAt(answer) != nullptr;
        storyInBank = storyInBank || story;
    }
}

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
    return GetRandomQuestion(NoStory());
}

std::pair<int, std::shared_ptr<const Question>> QuestionsStorage::GetRandomQuestion(int gamesCount)
{
    return GetRandomQuestion(gamesCount, NoStory());
}

std::pair<int, std::shared_ptr<const Question>> QuestionsStorage::GetRandomQuestion(const StoryState& story)
{
    const std::size_t place = Draw(std::nullopt, story);
    return questions->AtPlace(place);
}

std::pair<int, std::shared_ptr<const Question>> QuestionsStorage::GetRandomQuestion(int gamesCount,
                                                                                   const StoryState& story)
{
    const std::size_t place = Draw(gamesCount, story);
    return questions->AtPlace(place);
}

QuestionsStorage::DrawnPlace QuestionsStorage::TakeRandomPlace(int gamesCount)
{
    return TakeRandomPlace(gamesCount, NoStory());
}

QuestionsStorage::DrawnPlace QuestionsStorage::TakeRandomPlace(int gamesCount, const StoryState& story)
{
    const std::size_t place = Draw(gamesCount, story);
    return {*questions, place};
}

bool QuestionsStorage::TakeFromPool(int number) { return Questions().Remove(number); }

void QuestionsStorage::Blocked(const QuestionMap& pool, const StoryState& story, std::vector<std::size_t>& ranks)
{
    ranks.clear();
    if (conditional.empty())
        return;
    if (!pool.SharesPlacesWith(allQuestions)) {
        // A pool set from outside: its places are its own.
        for (std::size_t index = 0; const auto& entry : pool) {
            const QuestionStory* card = entry.second->Story();
            if (card && !card->DrawableIn(story))
                ranks.push_back(index);
            ++index;
        }
        return;
    }
    for (std::size_t place : conditional) {
        if (pool.HasPlace(place) && !allQuestions.AtPlace(place).second->Story()->DrawableIn(story))
            ranks.push_back(pool.RankOfPlace(place));
    }
}

std::size_t QuestionsStorage::Draw(const std::optional<int>& gamesCount, const StoryState& story)
{
    thread_local std::vector<std::size_t> blocked;
    QuestionMap* pool = &Questions();
    if (pool->Empty())
        throw std::out_of_range("QuestionsStorage: the question bank is empty; there is nothing to draw");
    Blocked(*pool, story, blocked);
    if (blocked.size() == pool->Size()) {
        Engine::Log::Info("QuestionsStorage: no card left in this pass can be drawn now; a new pass starts");
        PlayerData::SetExcludedQuestions({});
        questions = allQuestions;
        pool = &*questions;
        Blocked(*pool, story, blocked);
        if (blocked.size() == pool->Size()) {
            Engine::Log::Warning("QuestionsStorage: no card of the bank can be drawn in this story state (" +
                                 (story.Empty() ? std::string("no marks set") : story.Text()) + "); the day's card is drawn as if no card had conditions");
            blocked.clear();
        }
    }
    // The stored count is read after the pool, as the game's draw does (building the pool may reset
    // the store's list of asked questions, never the count).
    const int key = gamesCount ? *gamesCount : PlayerData::GamesCount();
    const int drawable = static_cast<int>(pool->Size() - blocked.size());
    std::size_t index = static_cast<std::size_t>(CORE::Pseudorandom::NextPseudoRandomFor(drawable, key));
    // The index-th drawable card is the pool's entry that many places on, past the blocked ones before it.
    for (std::size_t rank : blocked) {
        if (rank > index)
            break;
        ++index;
    }
    // The entry in the pool's order, removed from the pool (one descent for both).
    return pool->TakePlaceAt(index);
}
