#include "tools/AutoPlayBank.h"

AutoPlayBank::AutoPlayBank(const QuestionMap& map) : source(map)
{
    cards.reserve(map.Places());
    for (std::size_t place = 0; place < map.Places(); ++place) {
        const auto& question = map.AtPlace(place).second;
        Card card{static_cast<std::uint32_t>(effects.size()), 0};
        if (question)
            for (const auto& [term, values] : question->Answers())
                effects.push_back({values.finance, values.authority, values.crime, values.military, values.science});
        card.answerCount = static_cast<std::uint32_t>(effects.size() - card.firstAnswer);
        cards.push_back(card);
    }
}
