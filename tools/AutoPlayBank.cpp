/*
 * Flattens a question map into one card per place, each naming its run in a shared list of
 * effects.
 */
#include "tools/AutoPlayBank.h"

AutoPlayBank::AutoPlayBank(const QuestionMap& map) : source(map)
{
    cards.reserve(map.Places());
    for (std::size_t place = 0; place < map.Places(); ++place) {
        const auto& [number, question] = map.AtPlace(place);
        Card card{number, static_cast<std::uint32_t>(effects.size()), 0};
        // A null question still gets a card, with no answers, so indices stay equal to places.
        if (question)
            for (const auto& [term, values] : question->Answers())
                effects.push_back({values.finance, values.authority, values.crime, values.military, values.science});
        card.answerCount = static_cast<std::uint32_t>(effects.size() - card.firstAnswer);
        cards.push_back(card);
    }
}
