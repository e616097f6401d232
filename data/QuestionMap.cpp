#include "data/QuestionMap.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace {

std::size_t LowestBit(std::size_t k) { return k & (~k + 1); }

} // namespace

bool QuestionMap::Add(int number, std::shared_ptr<const Question> question)
{
    if (Contains(number))
        return false;
    if (!entries)
        entries = std::make_shared<Entries>();
    else if (entries.use_count() > 1)
        entries = std::make_shared<Entries>(*entries); // copies share entries; this one changes them
    const std::size_t position = entries->list.size();
    entries->list.emplace_back(number, std::move(question));
    entries->positions[number] = position;

    const std::size_t word = position / WordBits;
    if (word == present.size())
        present.push_back(0);
    present[word] |= std::uint64_t{1} << (position % WordBits);
    // The new node k of the Fenwick tree counts the entries (k - lowest bit of k, k]: this one and the
    // nodes below it that cover the rest. No node beyond it exists yet.
    if (counts.empty())
        counts.push_back(0); // counts[0] is unused
    const std::size_t k = position + 1;
    int covered = 1;
    for (std::size_t j = k - 1; j > k - LowestBit(k); j -= LowestBit(j))
        covered += counts[j];
    counts.push_back(covered);
    ++size;
    return true;
}

const Question* QuestionMap::Find(int number) const
{
    const auto index = IndexOf(number);
    return index == npos ? nullptr : entries->list[index].second.get();
}

std::shared_ptr<const Question> QuestionMap::FindShared(int number) const
{
    const auto index = IndexOf(number);
    return index == npos ? nullptr : entries->list[index].second;
}

bool QuestionMap::Remove(int number)
{
    const auto index = IndexOf(number);
    if (index == npos)
        return false;
    RemovePosition(index);
    return true;
}

QuestionMap::Entry QuestionMap::TakeAt(std::size_t index)
{
    const std::size_t position = PositionAt(index);
    RemovePosition(position);
    return entries->list[position];
}

const QuestionMap::Entry& QuestionMap::At(std::size_t index) const { return entries->list[PositionAt(index)]; }

std::size_t QuestionMap::PositionAt(std::size_t index) const
{
    if (index >= size)
        throw std::out_of_range("QuestionMap: entry " + std::to_string(index) + " of " + std::to_string(size));
    // Descend the Fenwick tree: the longest prefix of positions holding at most `index` remaining
    // entries ends just before the one wanted.
    // Written without a branch on the counts: which way the descent goes is as good as random, and
    // mispredicted branches made the draw grow with the bank's size.
    const std::size_t nodes = counts.size();
    std::size_t before = 0;
    std::size_t rest = index;
    for (std::size_t step = std::bit_floor(nodes - 1); step > 0; step >>= 1) {
        const std::size_t next = before + step;
        const std::size_t count = next < nodes ? static_cast<std::size_t>(counts[next]) : index + 1;
        const bool within = count <= rest;
        before = within ? next : before;
        rest -= within ? count : 0;
    }
    return before;
}

void QuestionMap::RemovePosition(std::size_t position)
{
    present[position / WordBits] &= ~(std::uint64_t{1} << (position % WordBits));
    for (std::size_t k = position + 1; k < counts.size(); k += LowestBit(k))
        --counts[k];
    --size;
}

std::size_t QuestionMap::IndexOf(int number) const
{
    if (!entries)
        return npos;
    const auto found = entries->positions.find(number);
    if (found == entries->positions.end() || !Present(found->second))
        return npos;
    return found->second;
}

QuestionMap::const_iterator QuestionMap::begin() const
{
    const_iterator it(this, 0);
    it.SkipRemoved();
    return it;
}

QuestionMap::const_iterator QuestionMap::end() const { return const_iterator(this, entries ? entries->list.size() : 0); }

QuestionMap::const_iterator::reference QuestionMap::const_iterator::operator*() const
{
    return map->entries->list[position];
}

QuestionMap::const_iterator& QuestionMap::const_iterator::operator++()
{
    ++position;
    SkipRemoved();
    return *this;
}

void QuestionMap::const_iterator::SkipRemoved()
{
    const std::size_t total = map->entries ? map->entries->list.size() : 0;
    while (position < total && !map->Present(position))
        ++position;
}
