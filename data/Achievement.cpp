/*
 * Holds the fixed table of achievements and judges each from plain facts, without storing
 * anything. MetBy answers whether the current step earns an achievement, while ProgressOf reads
 * only the running totals, so the two look at different fields for the same kind. The table is
 * built at the first All() and then shared by Find and by callers.
 */
#include "data/Achievement.h"

#include <algorithm>

#include "data/Ending.h"

namespace {

using Kind = Achievement::Kind;

Achievement Count(std::string id, Kind kind, int target) { return {std::move(id), kind, target, IndicatorType::Finance, -1, {}}; }

// The target is the number of endings listed for the indicator, so it follows the ending table:
// with 4 listed, all 4 must be found.
Achievement AllOf(std::string id, IndicatorType indicator)
{
    return {std::move(id), Kind::EndingsOfIndicator, static_cast<int>(Ending::OfIndicator(indicator).size()), indicator, -1, {}};
}

Achievement Chain(std::string id, int card, std::string mark)
{
    return {std::move(id), Kind::StoryChain, 1, IndicatorType::Finance, card, std::move(mark)};
}

std::vector<Achievement> Table()
{
    using enum IndicatorType;
    return {
        Count("reign_10", Kind::ReignDays, 10),
        Count("reign_25", Kind::ReignDays, 25),
        Count("reign_50", Kind::ReignDays, 50),
        Count("reign_100", Kind::ReignDays, 100),
        Count("reigns_1", Kind::Reigns, 1),
        Count("reigns_10", Kind::Reigns, 10),
        Count("reigns_50", Kind::Reigns, 50),
        Count("reigns_100", Kind::Reigns, 100),
        Count("days_500", Kind::TotalDays, 500),
        Count("days_2000", Kind::TotalDays, 2000),
        Count("endings_5", Kind::EndingsFound, 5),
        Count("endings_15", Kind::EndingsFound, 15),
        Count("endings_all", Kind::EndingsFound, static_cast<int>(Ending::All().size())),
        AllOf("endings_finance", Finance),
        AllOf("endings_authority", Authority),
        AllOf("endings_crime", Crime),
        AllOf("endings_military", Military),
        AllOf("endings_science", Science),
        Chain("chain_nephew", 481, "nephew_bishop"),
        Chain("chain_hat", 316, "hat_feud"),
        Chain("chain_fox", 403, "fox_caught"),
        Chain("chain_tamsin", 29, "tamsin_minister"),
        Count("knife_edge", Kind::IndicatorAtOne, 1),
        Count("dynasty_3", Kind::RegnalNumber, 3),
        Count("short_reign", Kind::ShortReign, 9),
    };
}

// Walks the indicator's own endings rather than the found list, so a repeated id or an ending of
// another indicator adds nothing.
int FoundOf(const std::vector<std::string>& found, IndicatorType indicator)
{
    int count = 0;
    for (const Ending* ending : Ending::OfIndicator(indicator))
        count += std::find(found.begin(), found.end(), ending->id) != found.end();
    return count;
}

bool Has(const std::vector<std::string>& marks, const std::string& mark)
{
    return std::find(marks.begin(), marks.end(), mark) != marks.end();
}

} // namespace

// The reign's facts are optional: an unset reignDays, answeredCard or endedAfter makes its kind
// unmet instead of counting as 0.
bool Achievement::MetBy(const Facts& facts) const
{
    switch (kind) {
    case Kind::ReignDays: return facts.reignDays && *facts.reignDays >= target;
    case Kind::Reigns: return facts.reigns >= target;
    case Kind::TotalDays: return facts.totalDays >= target;
    // Counts the entries as given, so the caller must pass each ending once; a repeated id would
    // count twice here.
    case Kind::EndingsFound: return static_cast<int>(facts.endingsFound.size()) >= target;
    case Kind::EndingsOfIndicator: return FoundOf(facts.endingsFound, indicator) >= target;
    case Kind::StoryChain: return facts.answeredCard == card && Has(facts.marks, mark);
    case Kind::IndicatorAtOne: return facts.survivedAtOne;
    case Kind::RegnalNumber: return facts.rulerNumber >= target;
    // The one upper limit among these tests: with target 9, a reign of 9 days qualifies and one of
    // 10 does not.
    case Kind::ShortReign: return facts.endedAfter && *facts.endedAfter <= target;
    }
    return false;
}

Achievement::Progress Achievement::ProgressOf(const Facts& totals, bool unlocked) const
{
    // A one-off (a chain, a day at 1, a short reign) is done or not: 0 or 1 of 1.
    int value = 0, goal = 1;
    switch (kind) {
    case Kind::ReignDays: value = totals.bestDays, goal = target; break;
    case Kind::Reigns: value = totals.reigns, goal = target; break;
    case Kind::TotalDays: value = totals.totalDays, goal = target; break;
    case Kind::EndingsFound: value = static_cast<int>(totals.endingsFound.size()), goal = target; break;
    case Kind::EndingsOfIndicator: value = FoundOf(totals.endingsFound, indicator), goal = target; break;
    case Kind::RegnalNumber: value = totals.highestNumber, goal = target; break;
    case Kind::StoryChain:
    case Kind::IndicatorAtOne:
    case Kind::ShortReign: break;
    }
    // The totals carry nothing for the one-off kinds, so this is their only way to reach 1 of 1.
    if (unlocked)
        value = goal;
    // Totals run past the goal: 130 reigns against a target of 100 read as 100 of 100.
    return {std::clamp(value, 0, goal), goal};
}

const std::vector<Achievement>& Achievement::All()
{
    // Never changed after it is built, so the pointers Find returns stay valid.
    static const std::vector<Achievement> achievements = Table();
    return achievements;
}

const Achievement* Achievement::Find(std::string_view id)
{
    for (const Achievement& achievement : All())
        if (achievement.id == id)
            return &achievement;
    return nullptr;
}
