#include "data/StoryState.h"

#include <algorithm>

#include "core/Pseudorandom.h"
#include "data/PlayerData.h"
#include "data/StoryTable.h"

namespace {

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

} // namespace

bool StoryState::HasMark(std::string_view mark) const
{
    return std::binary_search(marks.begin(), marks.end(), mark) ||
           std::binary_search(keptMarks.begin(), keptMarks.end(), mark);
}

void StoryState::Apply(const AnswerStory& story, const StoryTable& table, int day, int gamesCount)
{
    for (const auto& mark : story.clear) {
        Erase(marks, mark);
        Erase(keptMarks, mark);
    }
    for (const auto& mark : story.set)
        Insert(table.IsKept(mark) ? keptMarks : marks, mark);
    for (const FollowUp& followUp : story.followUps) {
        const int span = followUp.maxDays - followUp.minDays + 1;
        const int offset = span > 1 ? CORE::Pseudorandom::NextPseudoRandomFor(span, std::max(gamesCount, 0),
                                                                               std::max(day, 0), followUp.card)
                                    : 0;
        schedule.push_back({followUp.card, day + followUp.minDays + offset});
    }
}

std::optional<int> StoryState::TakeDue(int day, const std::function<bool(int)>& canShow, std::vector<int>* dropped)
{
    for (auto it = schedule.begin(); it != schedule.end();) {
        if (it->day > day) {
            ++it;
            continue;
        }
        const int card = it->card;
        it = schedule.erase(it);
        if (canShow(card))
            return card;
        if (dropped)
            dropped->push_back(card);
    }
    return std::nullopt;
}

void StoryState::StartReign()
{
    marks.clear();
    schedule.clear();
}

StoryState StoryState::Stored()
{
    StoryState state;
    state.marks = PlayerData::StoryMarks();
    state.keptMarks = PlayerData::KeptStoryMarks();
    const auto schedule = PlayerData::StorySchedule();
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
