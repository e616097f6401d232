#pragma once
// Questions by number, kept in the order they were added (the bank's order). Questions are shared and
// never change once loaded, so copies of a map (the draw pool) cost one pointer per entry.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "data/Question.h"

class QuestionMap {
public:
    using Entry = std::pair<int, std::shared_ptr<const Question>>;

    // False, leaving the map unchanged, when the number is already there.
    bool Add(int number, std::shared_ptr<const Question> question);
    // nullptr when the number is not there.
    const Question* Find(int number) const;
    std::shared_ptr<const Question> FindShared(int number) const;
    bool Contains(int number) const { return IndexOf(number) != npos; }
    // Removes the entry, keeping the order of the rest; false when it was not there.
    bool Remove(int number);

    std::size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    // The i-th entry in order; std::out_of_range past the end.
    const Entry& At(std::size_t index) const;
    std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries.end(); }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t IndexOf(int number) const;

    // The numbers apart from the entries, so a look-up scans contiguous ints.
    std::vector<int> numbers;
    std::vector<Entry> entries;
};
