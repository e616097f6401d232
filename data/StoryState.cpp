/*
 * Keeps the story's marks in sorted lists without repeats, turns answers into marks and scheduled
 * cards, and carries the state to and from PlayerData. Apply does an answer's work through Insert
 * and Erase, while Stored and Store are the round trip around it. Whatever changes a mark list has
 * to end in Touch, or readers that compare stamps would go on using an outdated view.
 */
#include "data/StoryState.h"

#include <algorithm>

#include "data/PlayerData.h"
#include "data/StoryTable.h"

namespace {

// Finds the mark's place by binary search and skips one already there; HasMark's own binary search
// would miss marks in an unsorted list.
void Insert(std::vector<std::string>& marks, const std::string& mark)
{
    const auto at = std::lower_bound(marks.begin(), marks.end(), mark);
    if (at == marks.end() || *at != mark)
        marks.insert(at, mark);
}

void Erase(std::vector<std::string>& marks, const std::string& mark)
{
    const auto at = std::lower_bound(marks.begin(), marks.end(), mark);
    if (at != marks.end() && *at == mark)
        marks.erase(at);
}

std::string Joined(const std::vector<std::string>& marks)
{
    std::string text;
    for (const auto& mark : marks)
        text += (text.empty() ? "" : " ") + mark;
    return text;
}

// A pure hash of the three numbers (splitmix64's finaliser): the follow-up's day depends on nothing
// else, and costs nothing beside the day's draw.
std::uint64_t Mix(int gamesCount, int day, int card)
{
    // Casting through uint32_t first keeps a negative number from spreading its sign bits over the
    // upper half.
    std::uint64_t x = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(gamesCount)) << 32) ^
                      static_cast<std::uint32_t>(day) ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(card)) << 17);
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

} // namespace

bool StoryState::HasMark(std::string_view mark) const
{
    return std::binary_search(marks.begin(), marks.end(), mark) ||
           std::binary_search(keptMarks.begin(), keptMarks.end(), mark);
}

void StoryState::Apply(const AnswerStory& story, const StoryTable& table, int day, int gamesCount)
{
    // Clearing comes first, so a mark named in both lists ends up set.
    for (const auto& mark : story.clear) {
        Erase(marks, mark);
        Erase(keptMarks, mark);
    }
    for (const auto& mark : story.set)
        Insert(table.IsKept(mark) ? keptMarks : marks, mark);
    if (!story.clear.empty() || !story.set.empty())
        Touch();
    for (const FollowUp& followUp : story.followUps) {
        // For days 3 to 6 answered on day 10, span is 4 and offset is 0 to 3, so the card falls on
        // day 13 to 16. A span of 1 or less skips the hash, and with it a modulo by zero.
        const int span = followUp.maxDays - followUp.minDays + 1;
        const int offset = span > 1 ? static_cast<int>(Mix(gamesCount, day, followUp.card) % static_cast<unsigned>(span))
                                    : 0;
        schedule.push_back({followUp.card, day + followUp.minDays + offset});
    }
}

void StoryState::StartReign()
{
    // A reign without marks of its own keeps its stamp, as nothing the stamp stands for has
    // changed.
    if (!marks.empty()) {
        marks.clear();
        Touch();
    }
    schedule.clear();
}

void StoryState::SetMarks(std::vector<std::string> value)
{
    std::sort(value.begin(), value.end());
    value.erase(std::unique(value.begin(), value.end()), value.end());
    marks = std::move(value);
    Touch();
}

void StoryState::SetKeptMarks(std::vector<std::string> value)
{
    std::sort(value.begin(), value.end());
    value.erase(std::unique(value.begin(), value.end()), value.end());
    keptMarks = std::move(value);
    Touch();
}

// The counter is shared by all states, so two different mark lists do not get the same stamp; 0 is
// kept for states without marks, which are all alike.
void StoryState::Touch()
{
    static std::uint64_t stamps = 0;
    stamp = marks.empty() && keptMarks.empty() ? 0 : ++stamps;
}

StoryState StoryState::Stored()
{
    StoryState state;
    state.marks = PlayerData::StoryMarks();
    state.keptMarks = PlayerData::KeptStoryMarks();
    state.Touch();
    const auto schedule = PlayerData::StorySchedule();
    // Pairs are card then day, as Store flattens them; a number left over at the end is ignored.
    for (std::size_t i = 0; i + 1 < schedule.size(); i += 2)
        state.schedule.push_back({schedule[i], schedule[i + 1]});
    return state;
}

void StoryState::Store() const
{
    PlayerData::SetStoryMarks(marks);
    PlayerData::SetKeptStoryMarks(keptMarks);
    std::vector<int> flat;
    for (const ScheduledCard& entry : schedule) {
        flat.push_back(entry.card);
        flat.push_back(entry.day);
    }
    PlayerData::SetStorySchedule(flat);
}

std::string StoryState::Text() const
{
    std::string text;
    if (!marks.empty())
        text += "marks " + Joined(marks);
    if (!keptMarks.empty())
        text += (text.empty() ? "kept " : ", kept ") + Joined(keptMarks);
    if (!schedule.empty()) {
        text += text.empty() ? "due" : ", due";
        for (const ScheduledCard& entry : schedule)
            text += " " + std::to_string(entry.card) + "@" + std::to_string(entry.day);
    }
    return text;
}

bool StoryState::ValidMarkName(std::string_view name)
{
    if (name.empty() || name.size() > 64)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}
