#pragma once
// The story's state in a reign: the marks set by the answers so far (the reign's own and those kept
// across reigns) and the cards scheduled for later days. The game keeps it in the player's store
// (PlayerData::StoryMarks, KeptStoryMarks, StorySchedule), written in the same batch as the answer
// that changes it; the tools keep it in memory.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/AnswerStory.h"

class StoryTable;

struct ScheduledCard {
    int card = -1;
    int day = 0; // the reign's day on which it takes the drawn card's place (or the first free day after)
    bool operator==(const ScheduledCard&) const = default;
};

class StoryState {
public:
    StoryState() = default;
    // Copies keep the stamp with the marks; there is no move, which would leave marks and stamp apart.
    StoryState(const StoryState&) = default;
    StoryState& operator=(const StoryState&) = default;

    const std::vector<std::string>& Marks() const { return marks; }         // this reign's, sorted
    const std::vector<std::string>& KeptMarks() const { return keptMarks; } // kept across reigns, sorted
    // Sorts and removes repeats.
    void SetMarks(std::vector<std::string> value);
    void SetKeptMarks(std::vector<std::string> value);
    // Changes whenever the marks change; two states with the same stamp hold the same marks, so the
    // draw can tell in one comparison whether it must look at them again.
    std::uint64_t Stamp() const { return stamp; }

    std::vector<ScheduledCard> schedule; // in the order the answers made them
    // The indicators' values as their bars show them, in IndicatorType order; without them the draw
    // does not check indicator ranges.
    std::optional<std::array<int, 5>> indicators;

    bool HasMark(std::string_view mark) const;
    bool Empty() const { return marks.empty() && keptMarks.empty() && schedule.empty(); }

    // An answer given on `day` of the reign: its marks are cleared, then set (a mark the table keeps
    // goes to keptMarks), and each follow-up is scheduled on a day of its range, chosen by a hash of
    // the games count, the day and the card, so a replayed answer schedules the same day.
    void Apply(const AnswerStory& story, const StoryTable& table, int day, int gamesCount);
    // Removes and returns the first scheduled card that is due by `day` and that `canShow` accepts;
    // due cards it refuses are removed too and listed in `dropped`.
    template <typename CanShow>
    std::optional<int> TakeDue(int day, const CanShow& canShow, std::vector<int>* dropped = nullptr)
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
    // A new reign: its marks and schedule are forgotten, the kept marks stay.
    void StartReign();

    // The state in the player's store (indicators not included); undecodable entries are logged and
    // read as empty.
    static StoryState Stored();
    // Writes the marks and the schedule, removing the entries that are empty.
    void Store() const;
    // "marks a b, kept c, due 481@5 316@9"; empty for an empty state.
    std::string Text() const;

    // A mark's name: 1 to 64 of a-z, 0-9 and _.
    static bool ValidMarkName(std::string_view name);

private:
    void Touch();

    std::vector<std::string> marks;
    std::vector<std::string> keptMarks;
    std::uint64_t stamp = 0; // 0: no marks at all
};
