#include "data/QuestionMap.h"

#include <array>
#include <bit>
#include <stdexcept>
#include <string>

namespace {

std::size_t LowestBit(std::size_t k) { return k & (~k + 1); }

// SelectInByte[b][n]: the position of the n-th (0-based) set bit of the byte b.
constexpr auto SelectInByte = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned n = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if ((byte >> bit) & 1u)
                table[byte][n++] = static_cast<std::uint8_t>(bit);
    }
    return table;
}();

// The position of the n-th (0-based) set bit of a word with more than n set bits, by counting the bits
// of all eight bytes at once: the baseline x86-64 target has no popcount instruction, and its library
// call cost more than the rest of the draw.
unsigned SelectBit(std::uint64_t word, unsigned n)
{
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Highs = 0x8080808080808080u;
    std::uint64_t counts = word - ((word >> 1) & 0x5555555555555555u);
    counts = (counts & 0x3333333333333333u) + ((counts >> 2) & 0x3333333333333333u);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    const std::uint64_t through = counts * Ones; // byte i: the set bits of bytes 0 ... i
    // High bit of byte i set where bytes 0 ... i hold at most n set bits (no borrow crosses a byte:
    // each count is at most 64).
    const std::uint64_t atMost = ((n * Ones) | Highs) - through;
    const auto byte = static_cast<unsigned>(std::countr_zero(~atMost & Highs)) / 8;
    const auto before = static_cast<unsigned>(((through << 8) >> (8 * byte)) & 0xFFu);
    return 8 * byte + SelectInByte[(word >> (8 * byte)) & 0xFFu][n - before];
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
        // The new node k of the Fenwick tree counts the words (k - lowest bit of k, k]: the nodes
        // below it cover all but this new, still empty word. No node beyond it exists yet.
        if (counts.empty())
            counts.push_back(0); // counts[0] is unused
        present.push_back(0);
        const std::size_t k = word + 1;
        int covered = 0;
        for (std::size_t j = k - 1; j > k - LowestBit(k); j -= LowestBit(j))
            covered += counts[j];
        counts.push_back(covered);
    }
    present[word] |= std::uint64_t{1} << (position % WordBits);
    for (std::size_t k = word + 1; k < counts.size(); k += LowestBit(k))
        ++counts[k];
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

const QuestionMap::Entry& QuestionMap::At(std::size_t index) const
{
    const std::size_t position = PositionAt(index); // throws first: an empty map may have no entries
    return entries->list[position];
}

std::size_t QuestionMap::PositionAt(std::size_t index) const
{
    if (index >= size)
        throw std::out_of_range("QuestionMap: entry " + std::to_string(index) + " of " + std::to_string(size));
    // Descend the Fenwick tree of the words' counts (a few dozen bytes even for thousands of
    // questions) to the word that holds the wanted entry, then select it among the word's bits.
    const std::size_t nodes = counts.size();
    std::size_t word = 0; // words before the wanted one
    std::size_t rest = index;
    for (std::size_t step = std::bit_floor(nodes - 1); step > 0; step >>= 1) {
        const std::size_t next = word + step;
        if (next < nodes && static_cast<std::size_t>(counts[next]) <= rest) {
            word = next;
            rest -= static_cast<std::size_t>(counts[next]);
        }
    }
    return word * WordBits + SelectBit(present[word], static_cast<unsigned>(rest));
}

void QuestionMap::RemovePosition(std::size_t position)
{
    const std::size_t word = position / WordBits;
    present[word] &= ~(std::uint64_t{1} << (position % WordBits));
    for (std::size_t k = word + 1; k < counts.size(); k += LowestBit(k))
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
