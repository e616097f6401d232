/*
 * Tallies which ending each played game comes to and reports the shares per player model. Add()
 * replays a game's answers into a set of marks, lets Ending::For choose, and raises two counters:
 * games per model, and games per model and ending. The lists, the table and the summary are
 * computed from these counters on each call, so they reflect the games added so far. The report
 * holds only a reference to the bank, which must outlive it.
 */
#include "tools/EndingReport.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "data/AnswerStory.h"
#include "data/Ending.h"

namespace {

std::string Percent1(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

// Joins the marks an ending needs and those it must not have into one cell; for needed a and b and
// unwanted c it reads a, b, not c, with each mark in code quotes.
std::string Marks(const Ending& ending)
{
    std::string text;
    for (const auto& mark : ending.marks)
        text += (text.empty() ? "" : ", ") + ("`" + mark + "`");
    for (const auto& mark : ending.without)
        text += (text.empty() ? "" : ", ") + ("not `" + mark + "`");
    return text;
}

// The models that decide whether an ending counts as reached. Markdown() names the same two for
// its columns, so another model has to be added in both places.
constexpr PlayerModel Models[] = {PlayerModel::Random, PlayerModel::Thoughtful};

} // namespace

std::string EndingReport::EndingOf(const GameRulesGame& game) const
{
    if (!game.endedBy)
        return {};
    // The transparent comparison lets the string_view lookup below work without building a string.
    std::set<std::string, std::less<>> marks;
    for (const auto& [card, answer] : game.answered) {
        const Question* question = bank.Find(card);
        // A negative answer has no story to look up, and neither has a card the bank does not
        // know; both leave the marks as they are.
        const AnswerStory* story = question && answer >= 0 ? question->AnswerStoryAt(static_cast<std::size_t>(answer)) : nullptr;
        if (!story)
            continue;
        // Clears go before sets, so an answer that does both to one mark leaves it set. Answers
        // are replayed in play order, as a later one can undo an earlier one.
        for (const auto& mark : story->clear)
            marks.erase(mark);
        for (const auto& mark : story->set)
            marks.insert(mark);
    }
    return Ending::For(*game.endedBy, game.days, [&](std::string_view mark) { return marks.count(mark) > 0; }).id;
}

void EndingReport::Add(PlayerModel model, const GameRulesGame& game)
{
    // Counts the game even when it has no ending, so percentages are shares of all games played,
    // cut ones included.
    ++games[model];
    if (const std::string ending = EndingOf(game); !ending.empty())
        ++counts[{model, ending}];
}

double EndingReport::Percent(PlayerModel model, const std::string& ending) const
{
    const auto played = games.find(model);
    const auto count = counts.find({model, ending});
    // Covers a model without games as well, which would otherwise divide by zero.
    if (played == games.end() || played->second == 0 || count == counts.end())
        return 0;
    return 100.0 * count->second / played->second;
}

bool EndingReport::Reached(const std::string& ending) const
{
    // One model is enough: 3 of 400 games is 0.75 percent and passes the limit of 0.5, even if the
    // other model never gets there.
    return std::any_of(std::begin(Models), std::end(Models),
                       [&](PlayerModel model) { return Percent(model, ending) >= ReachablePercent; });
}

std::vector<std::string> EndingReport::Unreached() const
{
    std::vector<std::string> endings;
    // Splits the endings that are not reached with RareOnPurpose(): each falls into exactly one of
    // the two lists, and a reached one into neither, whatever its note says.
    for (const Ending& ending : Ending::All())
        if (!Reached(ending.id) && !ending.rareOnPurpose)
            endings.push_back(ending.id);
    return endings;
}

std::vector<std::string> EndingReport::RareOnPurpose() const
{
    std::vector<std::string> endings;
    for (const Ending& ending : Ending::All())
        if (!Reached(ending.id) && ending.rareOnPurpose)
            endings.push_back(ending.id);
    return endings;
}

std::string EndingReport::Markdown() const
{
    std::string text = "\n## Endings\n\nHow often each ending ends a game (the ending the game would show, from the "
                       "emptied indicator, the days and the marks the game's answers set). An ending is reachable "
                       "when some player comes to it in at least " +
                       Percent1(ReachablePercent) + " of games.\n\n| ending | indicator | days | marks | random | "
                                                    "thoughtful |\n|---|---|---|---|---:|---:|\n";
    for (const Ending& ending : Ending::All()) {
        // The day range is shown only for endings without marks. An upper limit of 1 << 29 or more
        // counts as open, so 40 with such a limit prints as 40+, and 10 with 39 as 10-39.
        const std::string days = ending.marks.empty()
                                     ? std::to_string(ending.minDays) + (ending.maxDays >= (1 << 29) ? "+" : "-" + std::to_string(ending.maxDays))
                                     : std::string("any");
        text += "| " + ending.id + " | " + ToString(ending.indicator) + " | " + days + " | " + Marks(ending) + " | " +
                Percent1(Percent(PlayerModel::Random, ending.id)) + " | " +
                Percent1(Percent(PlayerModel::Thoughtful, ending.id)) + " |\n";
    }
    const auto rare = RareOnPurpose();
    const auto unreached = Unreached();
    if (!rare.empty()) {
        text += "\nRare on purpose (told by a choice few reigns make):";
        // Find() is dereferenced unchecked, which relies on it knowing the ids that Ending::All()
        // lists.
        for (const auto& id : rare)
            text += " " + id + " (" + Marks(*Ending::Find(id)) + ")";
        text += ".\n";
    }
    if (!unreached.empty()) {
        text += "\nUnreached by every player, and not rare on purpose:";
        for (const auto& id : unreached)
            text += " " + id;
        text += ".\n";
    }
    return text;
}

std::string EndingReport::Summary() const
{
    const std::size_t all = Ending::All().size();
    const auto rare = RareOnPurpose();
    const auto unreached = Unreached();
    // The subtraction cannot go below zero, because the two lists share no ending and both come
    // from All().
    std::string text = std::to_string(all - rare.size() - unreached.size()) + " of " + std::to_string(all) +
                       " endings reached in at least " + Percent1(ReachablePercent) + " of some player's games";
    if (!rare.empty())
        text += ", " + std::to_string(rare.size()) + " rare on purpose";
    if (!unreached.empty()) {
        text += "; unreached:";
        for (const auto& id : unreached)
            text += " " + id;
    }
    return text + "\n";
}
