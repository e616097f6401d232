#include "data/QuestionMap.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace {

std::size_t LowestBit(std::size_t k) { return k & (~k + 1); }

// The position of the n-th (0-based) set bit of a word that has more than n set bits.
unsigned SelectBit(std::uint64_t word, unsigned n)
{
    unsigned base = 0;
    for (unsigned byte = 0; byte < 8; ++byte, base += 8) {
        const auto bits = static_cast<unsigned>((word >> base) & 0xFFu);
        const auto count = static_cast<unsigned>(std::popcount(bits));
        if (n < count) {
            unsigned b = bits;
            for (; n > 0; --n)
                b &= b - 1;
            return base + static_cast<unsigned>(std::countr_zero(b));
        }
        n -= count;
    }
    return 63;
}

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
    if (word == present.size()) {
        // A new word at the end of the Fenwick tree covers the words (k - lowest bit of k, k].
        present.push_back(0);
        const std::size_t k = word + 1;
        counts.push_back(0);
        if (counts.size() == 1)
            counts.push_back(0); // counts[0] is unused
        int covered = 0;
        for (std::size_t j = k - 1; j > k - LowestBit(k); j -= LowestBit(j))
            covered += counts[j];
        counts[k] = covered;
    }
    present[word] |= std::uint64_t{1} << (position % WordBits);
    AddToCounts(word, +1);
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
    present[index / WordBits] &= ~(std::uint64_t{1} << (index % WordBits));
    AddToCounts(index / WordBits, -1);
    --size;
    return true;
}

const QuestionMap::Entry& QuestionMap::At(std::size_t index) const
{
    if (index >= size)
        throw std::out_of_range("QuestionMap: entry " + std::to_string(index) + " of " + std::to_string(size));
    // Descend the Fenwick tree to the word that holds the index-th remaining entry.
    std::size_t word = 0; // words before it, 1-based tree position
    std::size_t rest = index;
    for (std::size_t step = std::bit_floor(present.size()); step > 0; step >>= 1) {
        const std::size_t next = word + step;
        if (next < counts.size() && static_cast<std::size_t>(counts[next]) <= rest) {
            word = next;
            rest -= static_cast<std::size_t>(counts[next]);
        }
    }
    const std::size_t position = word * WordBits + SelectBit(present[word], static_cast<unsigned>(rest));
    return entries->list[position];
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

void QuestionMap::AddToCounts(std::size_t word, int delta)
{
    for (std::size_t k = word + 1; k < counts.size(); k += LowestBit(k))
        counts[k] += delta;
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
