#pragma once
// What the draw needs of the story, kept ready between draws: the bank's conditional cards compiled
// (marks as numbers, ranges sorted by threshold), and the drawable part of the pool, a copy of it
// without the cards whose conditions fail. Each draw brings that copy up to date by what changed
// since the last one: the marks (told by the state's stamp; only the cards that name a changed mark
// are looked at again) and the indicators (only the cards whose range threshold was crossed), so a
// day costs about what a plain draw does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/QuestionMap.h"
#include "data/QuestionStory.h"
#include "data/StoryState.h"

class StoryDrawIndex {
public:
    // Compiles the conditional cards of the bank; Empty() for a bank without conditions.
    void Build(const QuestionMap& bank);
    bool Empty() const { return cards.empty(); }

    // The pool without the cards whose conditions fail in `state`. `pool` must share its places with
    // the bank; `generation` changes whenever the pool is replaced, which starts the copy anew.
    QuestionMap& Drawable(const QuestionMap& pool, std::uint64_t generation, const StoryState& state);
    // The pool lost the entry at `place` by other means than a draw from the copy.
    void RemovedFromPool(std::size_t place);
    // Forgets the copy; the next Drawable starts it anew.
    void Invalidate() { valid = false; }

private:
    struct Card {
        std::size_t place = 0;
        std::vector<int> required, excluded;
        std::vector<IndicatorRange> ranges;
        bool scheduledOnly = false;
        bool drawable = true;
    };
    struct Threshold {
        int value;
        int card;
        bool operator<(const Threshold& other) const { return value < other.value; }
    };

    int MarkId(const std::string& mark);
    bool Eval(const Card& card) const;
    void Reeval(int card, const QuestionMap& pool);
    void ReadMarks(const StoryState& state, std::vector<char>& bits) const;
    // The cards whose threshold lies in [low, high) of a sorted list.
    void ReevalBetween(const std::vector<Threshold>& list, int low, int high, const QuestionMap& pool);

    std::vector<Card> cards;
    std::vector<int> cardAtPlace; // -1: no conditions
    std::unordered_map<std::string, int> markIds;
    std::vector<std::vector<int>> cardsOfMark;
    std::vector<int> rangeCards;
    std::array<std::vector<Threshold>, 5> mins, maxes;
    // Per indicator, bit v set where a min is v (maxes: where a max is v), for thresholds 0 ... 63, and
    // whether any threshold lies outside: a day's change that crosses none costs two masks.
    std::array<std::uint64_t, 5> minBits{}, maxBits{};
    std::array<bool, 5> wideThresholds{};

    bool valid = false;
    std::uint64_t generation = 0;
    std::uint64_t stamp = 0;
    std::vector<char> markBits, newBits;
    std::optional<std::array<int, 5>> indicators;
    QuestionMap drawable;
    std::size_t blockedInPool = 0;
};
