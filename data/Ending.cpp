#include "data/Ending.h"

#include <algorithm>
#include <cassert>

namespace {

// How long a reign was, as the endings tell it: one that fell within its first days, one of a few
// weeks, and one that lasted.
constexpr int ShortReign = 11;
constexpr int LongReign = 30;

Ending Told(std::string id, IndicatorType indicator, std::vector<std::string> marks, std::vector<std::string> without = {})
{
    return {std::move(id), indicator, 0, 1 << 30, std::move(marks), std::move(without), false};
}

Ending Rare(Ending ending)
{
    ending.rareOnPurpose = true;
    return ending;
}

Ending Lasted(std::string id, IndicatorType indicator, int minDays, int maxDays)
{
    return {std::move(id), indicator, minDays, maxDays, {}, {}, false};
}

std::vector<Ending> Table()
{
    using enum IndicatorType;
    const int endOfShort = ShortReign, endOfMiddle = LongReign - 1;
    return {
        Told("finance_cheese_war", Finance, {"hat_feud"}),
        Told("finance_bread_for_all", Finance, {"tamsin_minister"}),
        Lasted("finance_empty_purse", Finance, 0, endOfShort),
        Lasted("finance_debtors_crown", Finance, endOfShort + 1, endOfMiddle),
        Lasted("finance_long_decline", Finance, LongReign, 1 << 30),

        Told("authority_boy_bishop", Authority, {"nephew_bishop"}),
        Told("authority_nobles_revolt", Authority, {"tamsin_minister"}),
        Lasted("authority_crown_ignored", Authority, 0, endOfShort),
        Lasted("authority_council_rules", Authority, endOfShort + 1, endOfMiddle),
        Lasted("authority_tired_throne", Authority, LongReign, 1 << 30),

        // Only a reign that catches the Fox and then loses the streets to crime comes here.
        Rare(Told("crime_fox_avengers", Crime, {"fox_caught"})),
        Told("crime_fox_rules", Crime, {"fox_hunted"}, {"fox_caught"}),
        Lasted("crime_thieves_at_gate", Crime, 0, endOfShort),
        Lasted("crime_gang_city", Crime, endOfShort + 1, endOfMiddle),
        Lasted("crime_outlaw_realm", Crime, LongReign, 1 << 30),

        Told("military_varn_marches", Military, {"hat_feud"}),
        Told("military_lost_in_woods", Military, {"fox_hunted"}),
        Lasted("military_army_of_none", Military, 0, endOfShort),
        Lasted("military_generals_coup", Military, endOfShort + 1, endOfMiddle),
        Lasted("military_last_regiment", Military, LongReign, 1 << 30),

        Told("science_burned_books", Science, {"nephew_bishop"}),
        Told("science_mines_over_schools", Science, {"met_tamsin"}),
        Lasted("science_dark_age", Science, 0, endOfShort),
        Lasted("science_superstition", Science, endOfShort + 1, endOfMiddle),
        Lasted("science_forgotten_academy", Science, LongReign, 1 << 30),
    };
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
