#pragma once
// The question bank in memory and the pool of questions not yet drawn in the current pass. The pool
// mirrors PlayerData::ExcludedQuestions (the numbers drawn so far), so after a restart it is rebuilt
// to the same content; it is refilled at the draw after the one that emptied it.
//
// The story layer: a draw takes the day's card from the pool's cards whose conditions hold in the
// given story state, by the same hash over their count, so a bank without conditions draws exactly
// as before. A card whose conditions do not hold stays in the pool, not asked, and may be drawn on a
// later day of the pass. When no card left in the pool can be drawn, the pass ends there: the
// exclusion list is emptied and the pool refilled, and the cards that waited wait in the new pass.
// When no card of the whole bank can be drawn, the conditions are set aside for that draw (logged).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/QuestionMap.h"
#include "data/StoryDrawIndex.h"
#include "data/StoryState.h"
#include "platform/services/ProcessState.h"

class QuestionsStorage {
public:
    QuestionsStorage() = delete;

    static const QuestionMap& AllQuestions() { return allQuestions; }
    // Balance::InitData fills the bank; nothing else changes it.
    static void SetAllQuestions(QuestionMap questions);
    // Whether the bank has any story field; the game reads and writes no story state otherwise.
    static bool StoryInBank() { return storyInBank; }

    // The pool: built from the bank minus the excluded numbers on first use, and refilled from the
    // whole bank (the exclusion list emptied) whenever it is found empty.
    static QuestionMap& Questions();
    // Replaces the pool; std::nullopt makes the next access build it again from the exclusion list.
    static void SetQuestions(std::optional<QuestionMap> pool)
    {
        questions = std::move(pool);
        ++poolGeneration;
    }

    // std::out_of_range for a number that is not in the bank.
    static std::shared_ptr<const Question> GetQuestion(int number);
    // Draws and removes the next question of the pool, chosen by the counted hash of the number of
    // finished games. std::out_of_range when the bank is empty.
    static std::pair<int, std::shared_ptr<const Question>> GetRandomQuestion();
    // The same draw keyed by the given number of finished games instead of the stored one, for tools
    // that play many games without writing the games count after each.
    static std::pair<int, std::shared_ptr<const Question>> GetRandomQuestion(int gamesCount);
    // The draws among the cards whose conditions hold in `story` (the forms above: no marks set and
    // no indicator ranges checked).
    static std::pair<int, std::shared_ptr<const Question>> GetRandomQuestion(const StoryState& story);
    static std::pair<int, std::shared_ptr<const Question>> GetRandomQuestion(int gamesCount, const StoryState& story);
    // A card shown without a draw (a scheduled follow-up) leaves the pool too; true when it was there
    // (the caller then lists it as asked).
    static bool TakeFromPool(int number);

    // Where a draw found its question: the entry at `place` of the pool (pool.AtPlace(place)). The
    // pool's places are the bank's unless it outlived a bank reload (then pool.SharesPlacesWith(
    // AllQuestions()) is false); the reference stays valid until the next draw.
    struct DrawnPlace {
        const QuestionMap& pool;
        std::size_t place;
    };
    // The draw of GetRandomQuestion(gamesCount), giving the place instead of the entry, for the
    // simulator's tables in the bank's order: no lookup and no shared_ptr copy per day.
    static DrawnPlace TakeRandomPlace(int gamesCount);
    static DrawnPlace TakeRandomPlace(int gamesCount, const StoryState& story);

private:
    // The drawn entry's place in the pool. (By reference: an optional passed by value is stored in two
    // parts and loaded whole, which stalls the load.)
    static std::size_t Draw(const std::optional<int>& gamesCount, const StoryState& story);
    // Ends the pass early: only cards whose conditions fail are left in it.
    static void NewPassForWaitingCards();
    // The draw for a plain bank, and for a pool that does not share the bank's places (set from
    // outside): the blocked cards are found anew and skipped.
    static std::size_t DrawSkipping(QuestionMap& pool, const std::optional<int>& gamesCount, const StoryState& story);
    // The pool's indices, ascending, of the remaining cards whose conditions do not hold.
    static void Blocked(const QuestionMap& pool, const StoryState& story, std::vector<std::size_t>& ranks);

    static QuestionMap allQuestions;
    // The bank's places of the cards that have conditions, ascending; empty for a plain bank.
    static std::vector<std::size_t> conditional;
    static bool storyInBank;
    static std::uint64_t poolGeneration; // changes whenever the pool is replaced
    static StoryDrawIndex drawIndex;
    static std::optional<QuestionMap> questions;
    static const Engine::ProcessState::Registration registration;
};
