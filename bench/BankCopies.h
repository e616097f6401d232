#pragma once
// Banks the size of several shipped ones for the benchmarks that show a cost flat in the bank's size:
// the shipped cards over and over, so games last about as they do on the shipped bank and only the
// number of cards grows.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/Paths.h"

namespace BankCopies {

inline std::string ShippedText()
{
    std::ifstream file(Engine::Paths::AssetsDir() / "resources" / "state_questions.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shipped bank as it is, then copies - 1 more copies of its cards numbered on from its highest
// number. The copies carry only the text and the answers' five effects: story links name cards and
// marks of the shipped bank, so a copy's cards play as plain cards.
inline std::string Of(const std::string& shipped, int copies)
{
    const auto elements = nlohmann::ordered_json::parse(shipped);
    nlohmann::ordered_json bank = elements;
    long long highest = 0;
    std::vector<const nlohmann::ordered_json*> cards;
    for (const auto& element : elements)
        if (element.is_object() && !element.empty()) {
            const std::string& key = element.begin().key();
            if (key.find_first_not_of("0123456789") == std::string::npos && !key.empty()) {
                highest = std::max(highest, std::stoll(key));
                cards.push_back(&element.begin().value());
            }
        }
    long long number = highest;
    for (int copy = 1; copy < copies; ++copy)
        for (const auto* card : cards) {
            nlohmann::ordered_json plain = nlohmann::ordered_json::object();
            if (card->contains("question"))
                plain["question"] = (*card)["question"];
            plain["answers"] = nlohmann::ordered_json::object();
            if (card->contains("answers") && (*card)["answers"].is_object())
                for (const auto& [term, effect] : (*card)["answers"].items()) {
                    nlohmann::ordered_json deltas = nlohmann::ordered_json::object();
                    for (const char* name : {"finance", "authority", "crime", "military", "science"})
                        if (effect.is_object() && effect.contains(name))
                            deltas[name] = effect[name];
                    plain["answers"][term] = deltas;
                }
            bank.push_back({{std::to_string(++number), plain}});
        }
    return bank.dump();
}

} // namespace BankCopies
