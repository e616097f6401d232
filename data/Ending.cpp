#include "data/Ending.h"

#include <algorithm>
#include <cassert>

namespace {

// How long a reign was, as the endings tell it: one that fell within its first days, one of a few
// weeks, and one that lasted.
constexpr int ShortReign = 11;
constexpr int LongReign = 30;

// An ending the story's marks tell (its indicator is filled in by the table).
Ending Told(std::string id, std::vector<std::string> marks, std::vector<std::string> without = {})
{
    return {std::move(id), IndicatorType::Finance, 0, 1 << 30, std::move(marks), std::move(without), false};
}

Ending Rare(Ending ending)
{
    ending.rareOnPurpose = true;
    return ending;
}

// One indicator's endings in the order they are tried: those its marks tell, first match wins, then
// the three of the reign's length, one of which always holds.
struct IndicatorEndings {
    IndicatorType indicator;
    std::vector<Ending> told;
    const char* shortReign;  // up to ShortReign days
    const char* middleReign; // up to a day before LongReign
    const char* longReign;   // LongReign days and more
};

std::vector<Ending> Table()
{
    using enum IndicatorType;
    const IndicatorEndings byIndicator[] = {
        {Finance,
         {Told("finance_cheese_war", {"hat_feud"}), Told("finance_bread_for_all", {"tamsin_minister"})},
         "finance_empty_purse", "finance_debtors_crown", "finance_long_decline"},
        {Authority,
         {Told("authority_boy_bishop", {"nephew_bishop"}), Told("authority_nobles_revolt", {"tamsin_minister"})},
         "authority_crown_ignored", "authority_council_rules", "authority_tired_throne"},
        // Only a reign that catches the Fox and then loses the streets to crime comes to the avengers.
        {Crime,
         {Rare(Told("crime_fox_avengers", {"fox_caught"})), Told("crime_fox_rules", {"fox_hunted"}, {"fox_caught"})},
         "crime_thieves_at_gate", "crime_gang_city", "crime_outlaw_realm"},
        {Military,
         {Told("military_varn_marches", {"hat_feud"}), Told("military_lost_in_woods", {"fox_hunted"})},
         "military_army_of_none", "military_generals_coup", "military_last_regiment"},
        {Science,
         {Told("science_burned_books", {"nephew_bishop"}), Told("science_mines_over_schools", {"met_tamsin"})},
         "science_dark_age", "science_superstition", "science_forgotten_academy"},
    };
    std::vector<Ending> table;
    for (const IndicatorEndings& endings : byIndicator) {
        for (Ending told : endings.told) {
            told.indicator = endings.indicator;
            table.push_back(std::move(told));
        }
        table.push_back({endings.shortReign, endings.indicator, 0, ShortReign, {}, {}, false});
        table.push_back({endings.middleReign, endings.indicator, ShortReign + 1, LongReign - 1, {}, {}, false});
        table.push_back({endings.longReign, endings.indicator, LongReign, 1 << 30, {}, {}, false});
    }
    return table;
}

} // namespace

const std::vector<Ending>& Ending::All()
{
    static const std::vector<Ending> endings = Table();
    return endings;
}

const Ending* Ending::Find(std::string_view id)
{
    for (const Ending& ending : All())
        if (ending.id == id)
            return &ending;
    return nullptr;
}

const Ending& Ending::For(IndicatorType indicator, int days, const std::function<bool(std::string_view)>& hasMark)
{
    const Ending* fallback = nullptr;
    for (const Ending& ending : All()) {
        if (ending.indicator != indicator)
            continue;
        if (!fallback)
            fallback = &ending;
        if (days < ending.minDays || days > ending.maxDays)
            continue;
        if (!std::all_of(ending.marks.begin(), ending.marks.end(), hasMark))
            continue;
        if (std::any_of(ending.without.begin(), ending.without.end(), hasMark))
            continue;
        return ending;
    }
    // A type outside the five: the first ending of all.
    return fallback ? *fallback : All().front();
}

std::vector<const Ending*> Ending::OfIndicator(IndicatorType indicator)
{
    std::vector<const Ending*> endings;
    for (const Ending& ending : All())
        if (ending.indicator == indicator)
            endings.push_back(&ending);
    return endings;
}
