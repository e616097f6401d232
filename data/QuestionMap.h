#pragma once
// Questions by number, kept in the order they were added (the bank's order). The draw pool is a copy
// of the bank from which drawn questions are removed, so a map keeps every entry it ever held and
// marks the removed ones: finding the i-th remaining entry and removing one take O(log n) (a bit per
// entry in 64-bit words, the words' counts in groups of four, and a Fenwick tree of the groups' counts),
// and a copy shares the entries themselves, copying only those marks.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/Question.h"
#include "data/StoryTable.h"

class QuestionMap {
public:
    using Entry = std::pair<int, std::shared_ptr<const Question>>;

    QuestionMap() = default;
    QuestionMap(const QuestionMap&) = default;
    QuestionMap& operator=(const QuestionMap&) = default;
    // A map moved from is empty.
    QuestionMap(QuestionMap&& other) noexcept { *this = std::move(other); }
    QuestionMap& operator=(QuestionMap&& other) noexcept
    {
        entries = std::move(other.entries);
        present = std::move(other.present);
        groups = std::move(other.groups);
        counts = std::move(other.counts);
        size = std::exchange(other.size, 0);
        story = std::move(other.story);
        other.present.clear();
        other.groups.clear();
        other.counts.clear();
        return *this;
    }

    // False, leaving the map unchanged, when the number is already there.
    bool Add(int number, std::shared_ptr<const Question> question);
    // nullptr when the number is not there.
    const Question* Find(int number) const;
    std::shared_ptr<const Question> FindShared(int number) const;
    bool Contains(int number) const { return IndexOf(number) != npos; }
    // The place of a remaining entry of this number; Places() when there is none.
    std::size_t PlaceOf(int number) const
    {
        const std::size_t index = IndexOf(number);
        return index == npos ? Places() : index;
    }
    // Whether the entry at this place remains.
    bool HasPlace(std::size_t place) const { return place < Places() && Present(place); }
    // Removes the entry, keeping the order of the rest; false when it was not there.
    bool Remove(int number);
    // Removes the i-th remaining entry and gives it back (the draw's step in one descent);
    // std::out_of_range past the end.
    Entry TakeAt(std::size_t index);
    // The same, giving the entry's place instead: its index among every entry ever added, in order,
    // which a copy keeps. So tables a caller keeps in the bank's order serve its copies (the pool).
    std::size_t TakePlaceAt(std::size_t index);
    // The entry at a place, removed or not; std::out_of_range past the last place.
    const Entry& AtPlace(std::size_t place) const;
    // Every entry ever added, removed ones included.
    std::size_t Places() const { return entries ? entries->list.size() : 0; }
    // Whether a place means the same entry in both maps: one is a copy of the other and neither has
    // been added to since.
    bool SharesPlacesWith(const QuestionMap& other) const { return entries && entries == other.entries; }

    // Removes the entry at a place, or puts a removed one back (a copy's entries are the original's);
    // false when there was nothing to do.
    bool RemovePlace(std::size_t place);
    bool RestorePlace(std::size_t place);
    // How many remaining entries lie at places before this one (the entry's index when it remains).
    std::size_t RankOfPlace(std::size_t place) const;

    // The bank's cast and kept marks; copies share it. Never null in effect: an empty table by default.
    const StoryTable& Story() const;
    void SetStory(std::shared_ptr<const StoryTable> table) { story = std::move(table); }

    std::size_t Size() const { return size; }
    bool Empty() const { return size == 0; }
    // The i-th remaining entry in order; std::out_of_range past the end.
    const Entry& At(std::size_t index) const;

    // The remaining entries in order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        reference operator*() const;
        pointer operator->() const { return &**this; }
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            auto before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return position == other.position; }

    private:
        friend class QuestionMap;
        const_iterator(const QuestionMap* map, std::size_t position) : map(map), position(position) {}
        void SkipRemoved();
        const QuestionMap* map = nullptr;
        std::size_t position = 0;
    };
    const_iterator begin() const;
    const_iterator end() const;

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::size_t WordBits = 64;
    static constexpr std::size_t GroupWords = 4;

    // What copies share: every entry ever added, in order, and where each number sits.
    struct Entries {
        std::vector<Entry> list;
        std::unordered_map<int, std::size_t> positions;
    };

    // The position of a remaining entry of this number, or npos.
    std::size_t IndexOf(int number) const;
    bool Present(std::size_t position) const { return (present[position / WordBits] >> (position % WordBits)) & 1u; }
    // The position of the i-th remaining entry; std::out_of_range past the end.
    std::size_t PositionAt(std::size_t index) const;
    void RemovePosition(std::size_t position);
    // std::out_of_range unless index < Size().
    void CheckIndex(std::size_t index) const;
    // Sizes the tree to the next power of two above the number of groups and counts them anew.
    void RebuildCounts();

    std::shared_ptr<Entries> entries;
    std::vector<std::uint64_t> present; // one bit per entry ever added
    std::vector<std::uint64_t> groups;  // per four words, each one's set bits in a 16-bit lane
    std::vector<int> counts;            // Fenwick tree (1-based, 2^k + 1 long) of the groups' entries
    std::size_t size = 0;
    std::shared_ptr<const StoryTable> story;
};
