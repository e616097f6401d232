/*
 * Keeps a copy of the pool that holds just the cards drawable in the current story state. Build
 * compiles the conditional cards into numbered marks and sorted thresholds; Drawable then either
 * rebuilds the copy or re-evaluates the cards touched by a changed mark or indicator. Throughout,
 * the copy's size plus blockedInPool must equal the pool's size, so a draw has to remove its card
 * from both the copy and the pool, and other removals are reported through RemovedFromPool.
 */
#include "data/StoryDrawIndex.h"

#include <algorithm>
#include <climits>
#include <utility>

int StoryDrawIndex::MarkId(const std::string& mark)
{
    // The map's size before the insertion is the new id, so ids run 0, 1, 2 ... and index
    // cardsOfMark, which must grow in the same step.
    const auto [at, added] = markIds.emplace(mark, static_cast<int>(markIds.size()));
    if (added)
        cardsOfMark.emplace_back();
    return at->second;
}

void StoryDrawIndex::Build(const QuestionMap& bank)
{
    *this = StoryDrawIndex();
    cardAtPlace.assign(bank.Places(), -1);
    for (std::size_t place = 0; place < bank.Places(); ++place) {
        const QuestionStory* story = bank.AtPlace(place).second->Story();
        if (!story || !story->HasConditions())
            continue;
        const int index = static_cast<int>(cards.size());
        Card card;
        card.place = place;
        card.scheduledOnly = story->scheduledOnly;
        card.ranges = story->ranges;
        for (const auto& mark : story->required)
            card.required.push_back(MarkId(mark));
        for (const auto& mark : story->excluded)
            card.excluded.push_back(MarkId(mark));
        // A card naming a mark twice is listed twice under it; the second Reeval finds no change
        // and returns.
        for (int mark : card.required)
            cardsOfMark[static_cast<std::size_t>(mark)].push_back(index);
        for (int mark : card.excluded)
            cardsOfMark[static_cast<std::size_t>(mark)].push_back(index);
        if (!card.ranges.empty())
            rangeCards.push_back(index);
        for (const IndicatorRange& range : card.ranges) {
            const auto type = static_cast<std::size_t>(range.type);
            mins[type].push_back({range.min, index});
            maxes[type].push_back({range.max, index});
            for (const auto& [value, bits] : {std::pair{range.min, &minBits[type]}, std::pair{range.max, &maxBits[type]}}) {
                if (value == INT_MIN || value == INT_MAX)
                    continue; // the open side of a range is never crossed
                // A min of 20 sets bit 20. A threshold the 64 bits cannot hold sets the wide flag,
                // which makes Drawable search the sorted lists instead.
                if (value >= 0 && value < 64)
                    *bits |= std::uint64_t{1} << value;
                else
                    wideThresholds[type] = true;
            }
        }
        cardAtPlace[place] = index;
        cards.push_back(std::move(card));
    }
    // ReevalBetween searches these lists by bisection, so they must be sorted once the last card
    // is in.
    for (auto& list : mins)
        std::sort(list.begin(), list.end());
    for (auto& list : maxes)
        std::sort(list.begin(), list.end());
}

bool StoryDrawIndex::Eval(const Card& card) const
{
    if (card.scheduledOnly)
        return false;
    for (int mark : card.required)
        if (!markBits[static_cast<std::size_t>(mark)])
            return false;
    for (int mark : card.excluded)
        if (markBits[static_cast<std::size_t>(mark)])
            return false;
    // Without indicators the ranges are not checked and marks alone decide.
    if (indicators)
        for (const IndicatorRange& range : card.ranges) {
            const int value = (*indicators)[static_cast<std::size_t>(range.type)];
            if (value < range.min || value > range.max)
                return false;
        }
    return true;
}

void StoryDrawIndex::Reeval(int index, const QuestionMap& pool)
{
    Card& card = cards[static_cast<std::size_t>(index)];
    const bool now = Eval(card);
    if (now == card.drawable)
        return;
    // The flag follows the state even for a card already drawn, but the copy must not: restoring
    // such a card would let it be drawn again in the same pass.
    card.drawable = now;
    if (!pool.HasPlace(card.place))
        return;
    if (now) {
        drawable.RestorePlace(card.place);
        --blockedInPool;
    } else {
        drawable.RemovePlace(card.place);
        ++blockedInPool;
    }
}

void StoryDrawIndex::ReadMarks(const StoryState& state, std::vector<char>& bits) const
{
    bits.assign(markIds.size(), 0);
    for (const auto* list : {&state.Marks(), &state.KeptMarks()})
        for (const auto& mark : *list)
            if (const auto found = markIds.find(mark); found != markIds.end())
                bits[static_cast<std::size_t>(found->second)] = 1;
}

void StoryDrawIndex::ReevalBetween(const std::vector<Threshold>& list, int low, int high, const QuestionMap& pool)
{
    // Thresholds compare by value alone, so the card number 0 here has no effect.
    auto it = std::lower_bound(list.begin(), list.end(), Threshold{low, 0});
    for (; it != list.end() && it->value < high; ++it)
        Reeval(it->card, pool);
}

QuestionMap& StoryDrawIndex::Drawable(const QuestionMap& pool, std::uint64_t poolGeneration, const StoryState& state)
{
    // The size test catches a pool that lost a card unreported: a pool of 100 with 12 blocked
    // needs a copy of 88.
    if (!valid || poolGeneration != generation || pool.Size() != drawable.Size() + blockedInPool) {
        valid = true;
        generation = poolGeneration;
        stamp = state.Stamp();
        ReadMarks(state, markBits);
        indicators = state.indicators;
        drawable = pool;
        blockedInPool = 0;
        // Marks and indicators are set by now, as Eval reads them. RemovePlace is false for a card
        // no longer in the pool, which keeps it out of the blocked count.
        for (Card& card : cards) {
            card.drawable = Eval(card);
            if (!card.drawable && drawable.RemovePlace(card.place))
                ++blockedInPool;
        }
        return drawable;
    }
    if (state.Stamp() != stamp) {
        stamp = state.Stamp();
        ReadMarks(state, newBits);
        // After the swap newBits holds the old marks, and the loop compares the two. Indicators
        // are still the previous ones here; the range step below corrects cards that depend on
        // both.
        std::swap(markBits, newBits); // Eval reads markBits
        for (std::size_t mark = 0; mark < markBits.size(); ++mark)
            if (markBits[mark] != newBits[mark])
                for (int card : cardsOfMark[mark])
                    Reeval(card, pool);
    }
    if (rangeCards.empty())
        return drawable;
    // Indicators appearing or disappearing switches range checks on or off, so each card with a
    // range is looked at again.
    if (!state.indicators || !indicators) {
        if (state.indicators.has_value() != indicators.has_value()) {
            indicators = state.indicators;
            for (int card : rangeCards)
                Reeval(card, pool);
        }
        return drawable;
    }
    for (std::size_t type = 0; type < 5; ++type) {
        const int from = (*indicators)[type], to = (*state.indicators)[type];
        if (from == to)
            continue;
        (*indicators)[type] = to; // Eval reads the new value
        // "value >= min" changes for a min in (low, high]; "value <= max" for a max in [low, high).
        const int low = std::min(from, to), high = std::max(from, to);
        // The bounds keep the shifts within 0 ... 63. Going from 40 to 45, minRange covers bits 41
        // to 45 and maxRange bits 40 to 44; if neither meets a threshold, no card can change.
        if (!wideThresholds[type] && low >= -1 && high < 63) {
            const std::uint64_t minRange = (std::uint64_t{1} << (high + 1)) - (std::uint64_t{1} << (low + 1));
            const std::uint64_t maxRange = (std::uint64_t{1} << high) - (low >= 0 ? std::uint64_t{1} << low : 0);
            if (!(minBits[type] & minRange) && !(maxBits[type] & maxRange))
                continue;
        }
        // Adding one to both ends turns (low, high] into the half-open interval ReevalBetween
        // takes.
        ReevalBetween(mins[type], low + 1, high + 1, pool);
        ReevalBetween(maxes[type], low, high, pool);
    }
    return drawable;
}

void StoryDrawIndex::RemovedFromPool(std::size_t place)
{
    if (!valid)
        return;
    // A card missing from the copy was a blocked one, so the count drops instead: 100 = 88 + 12
    // becomes 99 = 88 + 11.
    if (!drawable.RemovePlace(place) && place < cardAtPlace.size() && cardAtPlace[place] >= 0 && blockedInPool > 0)
        --blockedInPool;
}
