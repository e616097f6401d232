#pragma once
// What the bank check asks of the story layer, in words a designer can act on:
// - every mark a card requires is set by some answer, and every excluded mark too (a misspelt mark
//   would hold nothing back);
// - every follow-up names a card of the bank, and every card can be shown: drawn (its required marks
//   can all be set by cards that can be shown) or scheduled by such a card; an indicator range lies
//   within what the indicator can hold;
// - no reign can be locked with no card to draw: some card has no conditions at all;
// - a follow-up's text belongs to the story that led there: it shares a name or a word with the card
//   and the answer that scheduled it;
// - every speaker's name has its texts and every portrait its sprite.
// It also lists each chain (setup, answer, days, follow-up; marks and the cards they open) for reading.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/QuestionMap.h"

class StoryCheck {
public:
    struct Result {
        std::vector<std::string> problems;
        std::vector<std::string> chains;       // readable lines, one per link
        std::vector<std::string> nameTerms;    // the cast's name terms, which the table must hold
        std::vector<std::string> portraits;    // the cast's portrait sprites
    };
    // `englishOf` gives an answer term's English text (nullopt: not in the table); `highestValue` the
    // largest value each indicator can hold, in IndicatorType order.
    static Result Check(const QuestionMap& bank, const std::function<std::optional<std::string>(const std::string&)>& englishOf,
                        const std::vector<int>& highestValue);
};
