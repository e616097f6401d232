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
std::uint64_t QuestionsStorage::poolGeneration = 0;
StoryDrawIndex QuestionsStorage::drawIndex;
// A new test starts without a bank, as the game does before its loading scene; the generation only ever
// grows, so a pool remembered by its generation is never taken for a later one.
const Engine::ProcessState::Registration QuestionsStorage::registration{"QuestionsStorage", [] {
    allQuestions = QuestionMap{};
    questions.reset();
    conditional.clear();
    storyInBank = false;
    drawIndex = StoryDrawIndex{};
    ++poolGeneration;
}};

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
    drawIndex.Build(allQuestions);
    ++poolGeneration;
}

QuestionMap& QuestionsStorage::Questions()
{
    if (!questions) {
        const auto excluded = PlayerData::ExcludedQuestions();
        questions = allQuestions;
        for (int number : excluded)
            questions->Remove(number);
        ++poolGeneration;
    }
    if (questions->Empty()) {
        PlayerData::SetExcludedQuestions({});
        questions = allQuestions;
        ++poolGeneration;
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

bool QuestionsStorage::TakeFromPool(int number)
{
    QuestionMap& pool = Questions();
    const std::size_t place = pool.PlaceOf(number);
    if (place == pool.Places())
        return false;
    if (pool.SharesPlacesWith(allQuestions))
        drawIndex.RemovedFromPool(place);
    return pool.RemovePlace(place);
}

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

void QuestionsStorage::NewPassForWaitingCards()
{
    // Not logged, as a pass that ends with its last card is not: the simulator meets it at every pass.
    PlayerData::SetExcludedQuestions({});
    questions = allQuestions;
    ++poolGeneration;
}

std::size_t QuestionsStorage::Draw(const std::optional<int>& gamesCount, const StoryState& story)
{
    QuestionMap* pool = &Questions();
    if (pool->Empty())
        throw std::out_of_range("QuestionsStorage: the question bank is empty; there is nothing to draw");
    if (drawIndex.Empty() || !pool->SharesPlacesWith(allQuestions))
        return DrawSkipping(*pool, gamesCount, story);
    QuestionMap* drawable = &drawIndex.Drawable(*pool, poolGeneration, story);
    if (drawable->Empty()) {
        NewPassForWaitingCards();
        pool = &*questions;
        drawable = &drawIndex.Drawable(*pool, poolGeneration, story);
        if (drawable->Empty()) {
            Engine::Log::Warning("QuestionsStorage: no card of the bank can be drawn in this story state (" +
                                 (story.Empty() ? std::string("no marks set") : story.Text()) +
                                 "); the day's card is drawn as if no card had conditions");
            drawIndex.Invalidate();
            drawable = pool;
        }
    }
    // The stored count is read after the pool, as the game's draw does (building the pool may reset
    // the store's list of asked questions, never the count).
    const int key = gamesCount ? *gamesCount : PlayerData::GamesCount();
    const int index = CORE::Pseudorandom::NextPseudoRandomFor(static_cast<int>(drawable->Size()), key);
    // The index-th drawable card in the pool's order, removed from both.
    const std::size_t place = drawable->TakePlaceAt(static_cast<std::size_t>(index));
    if (drawable != pool)
        pool->RemovePlace(place);
    return place;
}

std::size_t QuestionsStorage::DrawSkipping(QuestionMap& startPool, const std::optional<int>& gamesCount,
                                           const StoryState& story)
{
    thread_local std::vector<std::size_t> blocked;
    QuestionMap* pool = &startPool;
    Blocked(*pool, story, blocked);
    if (!blocked.empty() && blocked.size() == pool->Size()) {
        NewPassForWaitingCards();
        pool = &*questions;
        Blocked(*pool, story, blocked);
        if (blocked.size() == pool->Size()) {
            Engine::Log::Warning("QuestionsStorage: no card of the bank can be drawn in this story state (" +
                                 (story.Empty() ? std::string("no marks set") : story.Text()) +
                                 "); the day's card is drawn as if no card had conditions");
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
