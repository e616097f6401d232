#include "data/QuestionMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::vector<int> Numbers(const QuestionMap& map)
{
    std::vector<int> numbers;
    for (const auto& [number, question] : map)
        numbers.push_back(number);
    return numbers;
}

// Every way of reading the map agrees with a plain list of the numbers it should hold.
void ExpectHolds(const QuestionMap& map, const std::vector<int>& expected, const std::vector<int>& gone)
{
    ASSERT_EQ(map.Size(), expected.size());
    EXPECT_EQ(map.Empty(), expected.empty());
    EXPECT_EQ(Numbers(map), expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(map.At(i).first, expected[i]) << "entry " << i;
        EXPECT_TRUE(map.Contains(expected[i]));
        ASSERT_NE(map.Find(expected[i]), nullptr);
        EXPECT_EQ(map.Find(expected[i]), map.At(i).second.get());
    }
    EXPECT_THROW((void)map.At(expected.size()), std::out_of_range);
    for (int number : gone) {
        EXPECT_FALSE(map.Contains(number)) << number;
        EXPECT_EQ(map.Find(number), nullptr);
        EXPECT_EQ(map.FindShared(number), nullptr);
    }
}

} // namespace

// Banks from empty to many groups of four words; removals in random order, checked after each against
// a plain list that erases in place (the order the pool must keep).
TEST(QuestionMap, RemovalsKeepTheBankOrderAtEverySize)
{
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 63, 64, 65, 127, 128, 129, 200, 255, 256, 257, 513, 1100}) {
        SCOPED_TRACE(size);
        QuestionMap map;
        std::vector<int> expected;
        for (int i = 0; i < size; ++i) {
            const int number = (i * 37) % 2003 - 40; // scattered, some negative
            ASSERT_TRUE(map.Add(number, std::make_shared<Question>()));
            expected.push_back(number);
        }
        EXPECT_FALSE(size > 0 && map.Add(expected.front(), std::make_shared<Question>())) << "a number twice";
        ExpectHolds(map, expected, {});
        std::vector<int> gone;
        while (!expected.empty()) {
            const auto index = std::uniform_int_distribution<std::size_t>(0, expected.size() - 1)(random);
            const int number = expected[index];
            EXPECT_EQ(map.At(index).first, number);
            // Both ways of removing, in turn: by number, and the draw's by index, which gives the place.
            if (expected.size() % 2 == 0) {
                ASSERT_TRUE(map.Remove(number));
            } else {
                const std::size_t place = map.TakePlaceAt(index);
                EXPECT_EQ(map.AtPlace(place).first, number);
            }
            EXPECT_FALSE(map.Remove(number)) << "removed twice";
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(index));
            gone.push_back(number);
            if (expected.size() % 17 == 0 || expected.size() < 3)
                ExpectHolds(map, expected, gone);
        }
        ExpectHolds(map, {}, gone);
        EXPECT_FALSE(map.Remove(5000));
    }
}

// Additions after removals, across many words and groups: the tree is counted anew from the groups'
// counts as groups are added, so a count left wrong by a removal would show only in the tree built
// later. TakeAt is the draw's step and must agree with At and Remove.
TEST(QuestionMap, AdditionsAfterRemovalsKeepTheBankOrder)
{
    std::mt19937 random(11);
    QuestionMap map;
    std::vector<int> expected;
    int next = 0;
    for (int round = 0; round < 60; ++round) { // to 1,200 entries: five groups of four words
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(map.Add(next, std::make_shared<Question>()));
            expected.push_back(next++);
        }
        for (int i = 0; i < 30; ++i) {
            const auto index = std::uniform_int_distribution<std::size_t>(0, expected.size() - 1)(random);
            ASSERT_EQ(map.At(index).first, expected[index]);
            ASSERT_EQ(map.TakeAt(index).first, expected[index]);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(index));
        }
        ExpectHolds(map, expected, {});
    }
    QuestionMap empty;
    EXPECT_THROW((void)empty.TakeAt(0), std::out_of_range);
}

TEST(QuestionMap, CopiesAreIndependentAndANumberAddedAgainGoesLast)
{
    QuestionMap bank;
    for (int number : {10, 20, 30, 40})
        bank.Add(number, std::make_shared<Question>());
    QuestionMap pool = bank;
    pool.Remove(20);
    QuestionMap later = pool;
    later.Remove(10);
    ExpectHolds(bank, {10, 20, 30, 40}, {});
    ExpectHolds(pool, {10, 30, 40}, {20});
    ExpectHolds(later, {30, 40}, {10, 20});

    // Adding to a copy changes neither the map it came from nor the entries they shared.
    ASSERT_TRUE(later.Add(20, std::make_shared<Question>()));
    ASSERT_TRUE(later.Add(50, std::make_shared<Question>()));
    ExpectHolds(later, {30, 40, 20, 50}, {10});
    ExpectHolds(pool, {10, 30, 40}, {20, 50});
    ExpectHolds(bank, {10, 20, 30, 40}, {50});

    // A place means the same entry in a copy, removed or not, until something is added to the copy.
    EXPECT_TRUE(pool.SharesPlacesWith(bank));
    EXPECT_TRUE(bank.SharesPlacesWith(pool));
    EXPECT_EQ(pool.Places(), 4u);
    EXPECT_EQ(pool.AtPlace(1).first, 20);
    EXPECT_EQ(pool.AtPlace(1).second, bank.AtPlace(1).second);
    EXPECT_THROW((void)pool.AtPlace(4), std::out_of_range);
    EXPECT_FALSE(later.SharesPlacesWith(bank));
    EXPECT_EQ(later.Places(), 6u);
    EXPECT_EQ(later.AtPlace(5).first, 50);
    EXPECT_FALSE(QuestionMap().SharesPlacesWith(QuestionMap())) << "no entries, no places";
    EXPECT_THROW((void)QuestionMap().AtPlace(0), std::out_of_range);

    QuestionMap moved = std::move(later);
    ExpectHolds(moved, {30, 40, 20, 50}, {10});
    ExpectHolds(later, {}, {30, 40, 20, 50}); // NOLINT(bugprone-use-after-move): a moved-from map is empty
    later = bank;
    ExpectHolds(later, {10, 20, 30, 40}, {});
}
