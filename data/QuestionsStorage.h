#pragma once
// The question bank in memory and the pool of questions not yet drawn in the current pass. The pool
// mirrors PlayerData::ExcludedQuestions (the numbers drawn so far), so after a restart it is rebuilt
// to the same content; it is refilled at the draw after the one that emptied it.

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include "data/QuestionMap.h"

class QuestionsStorage {
public:
    QuestionsStorage() = delete;

    static const QuestionMap& AllQuestions() { return allQuestions; }
    // Balance::InitData fills the bank; nothing else changes it.
    static void SetAllQuestions(QuestionMap questions) { allQuestions = std::move(questions); }

    // The pool: built from the bank minus the excluded numbers on first use, and refilled from the
    // whole bank (the exclusion list emptied) whenever it is found empty.
    static QuestionMap& Questions();
    // Replaces the pool; std::nullopt makes the next access build it again from the exclusion list.
    static void SetQuestions(std::optional<QuestionMap> pool) { questions = std::move(pool); }

    // std::out_of_range for a number that is not in the bank.
    static std::shared_ptr<const Question> GetQuestion(int number);
    // Draws and removes the next question of the pool, chosen by the counted hash of the number of
    // finished games. std::out_of_range when the bank is empty.
    static std::pair<int, std::shared_ptr<const Question>> GetRandomQuestion();
    // The same draw keyed by the given number of finished games instead of the stored one, for tools
    // that play many games without writing the games count after each.
    static std::pair<int, std::shared_ptr<const Question>> GetRandomQuestion(int gamesCount);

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

private:
    // The drawn entry's place in the pool. (By reference: an optional passed by value is stored in two
    // parts and loaded whole, which stalls the load.)
    static std::size_t Draw(const std::optional<int>& gamesCount);

    static QuestionMap allQuestions;
    static std::optional<QuestionMap> questions;
};
