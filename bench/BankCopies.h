#pragma once
// Banks the size of several shipped ones for the benchmarks that show a cost flat in the bank's size:
// the shipped cards over and over, renumbered 1 ... n, so games last as they do on the shipped bank and
// only the number of cards grows.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

// `copies` times the shipped bank's cards (read as the game reads them, first member of each element).
inline std::string Of(const std::string& shipped, int copies)
{
    const auto cards = nlohmann::ordered_json::parse(shipped);
    nlohmann::ordered_json bank = nlohmann::ordered_json::array();
    int number = 0;
    for (int copy = 0; copy < copies; ++copy)
        for (const auto& element : cards)
            if (element.is_object() && !element.empty())
                bank.push_back({{std::to_string(++number), element.begin().value()}});
    return bank.dump();
}

} // namespace BankCopies
