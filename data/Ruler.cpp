/*
 * Works out who rules each reign from what PlayerData stores: the last crowned name and number,
 * and a count of reigns per name. Next picks a name and numbers it from those counts without
 * writing anything, so it can be asked repeatedly for display; Crown is the step that writes. For
 * one reign Next has to come before Crown, since Crown changes both the last name and the count
 * that Next reads. Title and Roman turn a ruler into text.
 */
#include "data/Ruler.h"

#include <algorithm>
#include <utility>

#include "core/Pseudorandom.h"
#include "data/PlayerData.h"
#include "platform/text/Localization.h"

namespace {

// "ruler_henry 2" per name crowned so far.
std::vector<std::pair<std::string, int>> Counts()
{
    // An entry that has no space, or whose count is empty, zero, not all digits or too long, is
    // skipped and the rest are still read.
    std::vector<std::pair<std::string, int>> counts;
    for (const std::string& entry : PlayerData::RulerCounts()) {
        const auto space = entry.find(' ');
        if (space == std::string::npos)
            continue;
        int count = 0;
        for (char c : entry.substr(space + 1)) {
            // The limit is tested before the multiplication, so count never passes 1000009 and
            // cannot overflow; one more digit rejects the entry.
            if (c < '0' || c > '9' || count > 100000) {
                count = -1;
                break;
            }
            count = count * 10 + (c - '0');
        }
        if (count > 0)
            counts.emplace_back(entry.substr(0, space), count);
    }
    return counts;
}

int CountOf(const std::vector<std::pair<std::string, int>>& counts, const std::string& name)
{
    for (const auto& [known, count] : counts)
        if (known == name)
            return count;
    // Zero for a name not crowned yet makes Next number its first reign 1.
    return 0;
}

} // namespace

std::string Ruler::Roman(int number)
{
    if (number < 1 || number > 3999)
        return std::to_string(number);
    // The values must stay in descending order with the subtractive pairs among them, as the loop
    // takes the largest that fits: 1994 gives M, CM, XC, IV.
    static const std::pair<int, const char*> digits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                         {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                                                         {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"},
                                                         {1, "I"}};
    std::string text;
    for (const auto& [value, letters] : digits)
        for (; number >= value; number -= value)
            text += letters;
    return text;
}

std::string Ruler::Title() const
{
    std::string pattern = Engine::Localization::HasTerm("regnal") ? Engine::Localization::Translate("regnal")
                                                                   : std::string("{name} {number}");
    // {number} in Roman numerals, {arabic} in digits ("ヘンリー2世").
    const std::string parts[][2] = {
        {"{name}", Engine::Localization::Translate(name)}, {"{number}", Roman(number)}, {"{arabic}", std::to_string(number)}};
    // Replaces the first occurrence of each field and skips a field the pattern lacks, so a
    // translation may use {number}, {arabic} or neither.
    for (const auto& [field, value] : parts)
        if (const auto at = pattern.find(field); at != std::string::npos)
            pattern.replace(at, field.size(), value);
    return pattern;
}

const std::vector<std::string>& Ruler::Names()
{
    // The order is part of the draw: moving or inserting a name changes which ruler a given games
    // count picks. Stored reigns refer to these terms too.
    static const std::vector<std::string> names = {
        "ruler_henry",   "ruler_matilda",   "ruler_charles", "ruler_catherine", "ruler_louis",   "ruler_elizabeth",
        "ruler_william", "ruler_margaret",  "ruler_peter",   "ruler_anne",      "ruler_frederick", "ruler_sophia",
        "ruler_philip",  "ruler_beatrice",  "ruler_edward",  "ruler_eleanor"};
    return names;
}

Ruler Ruler::Next()
{
    const auto& names = Names();
    const int games = std::max(PlayerData::GamesCount(), 0);
    int index = CORE::Pseudorandom::NextPseudoRandomFor(static_cast<int>(names.size()), games, 7);
    // A new reign under the name just buried reads as the same reign going on.
    if (const auto last = Current(); last && names[static_cast<std::size_t>(index)] == last->name)
        index = (index + 1) % static_cast<int>(names.size());
    const std::string& name = names[static_cast<std::size_t>(index)];
    // With "ruler_henry 2" stored, the next Henry gets number 3.
    return {name, CountOf(Counts(), name) + 1};
}

std::optional<Ruler> Ruler::Current()
{
    const std::string name = PlayerData::RulerName();
    const auto& names = Names();
    // An empty or unlisted stored name counts as no ruler.
    if (std::find(names.begin(), names.end(), name) == names.end())
        return std::nullopt;
    return Ruler{name, std::max(PlayerData::RulerNumber(), 1)};
}

Ruler Ruler::OnThrone()
{
    // A game in progress without a valid stored ruler falls through to Next.
    if (PlayerData::CurrentQuestionID() >= 0)
        if (auto current = Current())
            return *current;
    return Next();
}

void Ruler::Crown(const Ruler& ruler)
{
    PlayerData::SetRulerName(ruler.name);
    PlayerData::SetRulerNumber(ruler.number);
    auto counts = Counts();
    bool found = false;
    for (auto& [name, count] : counts)
        if (name == ruler.name) {
            // Taking the maximum means that crowning the same ruler twice does not count the reign
            // twice.
            count = std::max(count, ruler.number);
            found = true;
        }
    if (!found)
        counts.emplace_back(ruler.name, ruler.number);
    std::vector<std::string> entries;
    for (const auto& [name, count] : counts)
        entries.push_back(name + " " + std::to_string(count));
    PlayerData::SetRulerCounts(entries);
}

int Ruler::HighestNumber()
{
    int highest = 0;
    for (const auto& [name, count] : Counts())
        highest = std::max(highest, count);
    return highest;
}
