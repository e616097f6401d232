#pragma once
// What the simulator needs of the question bank, kept compact in the bank's places: each card's number
// and its answers' effects, the answers of all cards side by side. A day's draw then reads a few bytes
// next to each other instead of a question object and its answers' vector, which lie scattered between
// the questions' texts (at thousands of cards those reads were cache misses).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/QuestionMap.h"

class AutoPlayBank {
public:
    // One answer's effect, in the fields' order of IndicatorsValues (crime as the amount added).
    struct Effect {
        int finance = 0;
        int authority = 0;
        int crime = 0;
        int military = 0;
        int science = 0;
    };

    AutoPlayBank() = default;
    // Every place of the map, removed entries included, so the places of the map's copies work too.
    explicit AutoPlayBank(const QuestionMap& map);

    // Whether a place of this map means the same card here.
    bool Covers(const QuestionMap& map) const { return source.SharesPlacesWith(map); }

    // The card at a place of the map it was made from (not checked: the draw gives only such places).
    int Number(std::size_t place) const { return cards[place].number; }
    std::span<const Effect> Answers(std::size_t place) const
    {
        const Card& card = cards[place];
        return {effects.data() + card.firstAnswer, card.answerCount};
    }

private:
    struct Card {
        int number = 0;
        std::uint32_t firstAnswer = 0;
        std::uint32_t answerCount = 0;
    };

    QuestionMap source; // a copy sharing the entries: what Covers compares
    std::vector<Card> cards;
    std::vector<Effect> effects;
};
