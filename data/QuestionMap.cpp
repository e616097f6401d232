#include "data/QuestionMap.h"

#include <array>
#include <bit>
#include <stdexcept>
#include <string>
#include <type_traits>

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
[[gnu::always_inline]] inline unsigned SelectBit(std::uint64_t word, unsigned n)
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

// The group of words that holds the entry `rest` places into the remaining ones, by a descent of the
// Fenwick tree of the groups' counts (`nodes` long, a power of two plus one); `rest` is left as the
// entry's rank in the group. The tree's size keeps every step inside it, and each step goes on or not
// without a branch: which way is as good as random, and mispredicted branches cost more than the
// descent. Taking, it also takes the entry out of the counts on the way: the nodes that count the found
// group are the root and each node the descent did not step past.
template <bool Taking>
std::size_t FindGroup(std::conditional_t<Taking, int*, const int*> counts, std::size_t nodes, std::size_t& rest)
{
    std::size_t group = 0; // groups before the wanted one
    for (std::size_t step = (nodes - 1) / 2; step > 0; step >>= 1) {
        const auto count = static_cast<std::size_t>(counts[group + step]);
        const std::size_t on = 0 - static_cast<std::size_t>(count <= rest); // all ones to step on
        if constexpr (Taking)
            counts[group + step] -= static_cast<int>(1 & ~on);
        group += step & on;
        rest -= count & on;
    }
    if constexpr (Taking)
        --counts[nodes - 1];
    return group;
}

constexpr std::uint64_t LaneOnes = 0x0001000100010001u;

// The word of a group that holds its n-th (0-based) remaining entry, from the group's four 16-bit lanes
// of word counts; n becomes the entry's rank in that word. The same broadword count as SelectBit's, one
// lane per word: it takes the place of the tree's two lowest steps, which would wait on each other.
[[gnu::always_inline]] inline unsigned SelectWord(std::uint64_t lanes, unsigned& n)
{
    constexpr std::uint64_t Highs = 0x8000800080008000u;
    const std::uint64_t through = lanes * LaneOnes; // lane i: the entries of words 0 ... i (at most 256)
    const std::uint64_t atMost = ((n * LaneOnes) | Highs) - through;
    const auto lane = static_cast<unsigned>(std::countr_zero(~atMost & Highs)) / 16;
    n -= static_cast<unsigned>(((through << 16) >> (16 * lane)) & 0xFFFFu);
    return lane;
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
        present.push_back(0);
        if (word % GroupWords == 0)
            groups.push_back(0);
        if (groups.size() >= counts.size())
            RebuildCounts();
    }
    present[word] |= std::uint64_t{1} << (position % WordBits);
    groups[word / GroupWords] += std::uint64_t{1} << (16 * (word % GroupWords));
    for (std::size_t k = word / GroupWords + 1; k < counts.size(); k += LowestBit(k))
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
    const std::size_t place = TakePlaceAt(index); // throws first: an empty map may have no entries
    return entries->list[place];
}

std::size_t QuestionMap::TakePlaceAt(std::size_t index)
{
    CheckIndex(index);
    std::size_t rest = index;
    const std::size_t group = FindGroup<true>(counts.data(), counts.size(), rest);
    auto n = static_cast<unsigned>(rest);
    const std::size_t word = GroupWords * group + SelectWord(groups[group], n);
    const unsigned bit = SelectBit(present[word], n);
    present[word] &= ~(std::uint64_t{1} << bit);
    groups[group] -= std::uint64_t{1} << (16 * (word % GroupWords));
    --size;
    return word * WordBits + bit;
}

const QuestionMap::Entry& QuestionMap::AtPlace(std::size_t place) const
{
    if (place >= Places())
        throw std::out_of_range("QuestionMap: place " + std::to_string(place) + " of " + std::to_string(Places()));
    return entries->list[place];
}

const QuestionMap::Entry& QuestionMap::At(std::size_t index) const
{
    const std::size_t position = PositionAt(index); // throws first: an empty map may have no entries
    return entries->list[position];
}

std::size_t QuestionMap::PositionAt(std::size_t index) const
{
    CheckIndex(index);
    std::size_t rest = index;
    const std::size_t group = FindGroup<false>(counts.data(), counts.size(), rest);
    auto n = static_cast<unsigned>(rest);
    const std::size_t word = GroupWords * group + SelectWord(groups[group], n);
    return word * WordBits + SelectBit(present[word], n);
}

bool QuestionMap::RemovePlace(std::size_t place)
{
    if (!HasPlace(place))
        return false;
    RemovePosition(place);
    return true;
}

bool QuestionMap::RestorePlace(std::size_t place)
{
    if (place >= Places() || Present(place))
        return false;
    const std::size_t word = place / WordBits;
    present[word] |= std::uint64_t{1} << (place % WordBits);
    groups[word / GroupWords] += std::uint64_t{1} << (16 * (word % GroupWords));
    for (std::size_t k = word / GroupWords + 1; k < counts.size(); k += LowestBit(k))
        ++counts[k];
    ++size;
    return true;
}

std::size_t QuestionMap::RankOfPlace(std::size_t place) const
{
    const std::size_t places = Places();
    if (place >= places)
        return size;
    const std::size_t word = place / WordBits;
    const std::size_t group = word / GroupWords;
    std::size_t rank = 0;
    for (std::size_t k = group; k > 0; k -= LowestBit(k)) // the groups before this one
        rank += static_cast<std::size_t>(counts[k]);
    const std::size_t lanes = word % GroupWords;
    if (lanes > 0) {
        const std::uint64_t before = groups[group] & ((std::uint64_t{1} << (16 * lanes)) - 1);
        rank += static_cast<std::size_t>((before * LaneOnes) >> 48);
    }
    const std::uint64_t below = present[word] & ((std::uint64_t{1} << (place % WordBits)) - 1);
    return rank + static_cast<std::size_t>(std::popcount(below));
}

const StoryTable& QuestionMap::Story() const
{
    static const StoryTable empty;
    return story ? *story : empty;
}

void QuestionMap::CheckIndex(std::size_t index) const
{
    if (index >= size)
        throw std::out_of_range("QuestionMap: entry " + std::to_string(index) + " of " + std::to_string(size));
}

void QuestionMap::RemovePosition(std::size_t position)
{
    const std::size_t word = position / WordBits;
    present[word] &= ~(std::uint64_t{1} << (position % WordBits));
    groups[word / GroupWords] -= std::uint64_t{1} << (16 * (word % GroupWords));
    for (std::size_t k = word / GroupWords + 1; k < counts.size(); k += LowestBit(k))
        --counts[k];
    --size;
}

void QuestionMap::RebuildCounts()
{
    // Node k of the tree (1-based) counts the entries of the groups (k - lowest bit of k, k]. Groups
    // past the last one are empty.
    counts.assign(std::bit_ceil(groups.size()) + 1, 0);
    for (std::size_t group = 0; group < groups.size(); ++group)
        counts[group + 1] = static_cast<int>((groups[group] * LaneOnes) >> 48);
    for (std::size_t k = 1; k < counts.size(); ++k) {
        const std::size_t parent = k + LowestBit(k);
        if (parent < counts.size())
            counts[parent] += counts[k];
    }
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
