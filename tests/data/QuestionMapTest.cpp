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

// Banks from empty to a few words of entries; removals in random order, checked after each against a
// plain list that erases in place (the order the pool must keep).
TEST(QuestionMap, RemovalsKeepTheBankOrderAtEverySize)
{
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 63, 64, 65, 127, 128, 129, 200, 513}) {
        SCOPED_TRACE(size);
        QuestionMap map;
        std::vector<int> expected;
        for (int i = 0; i < size; ++i) {
            const int number = (i * 37) % 1009 - 40; // scattered, some negative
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
            ASSERT_TRUE(map.Remove(number));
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

    QuestionMap moved = std::move(later);
    ExpectHolds(moved, {30, 40, 20, 50}, {10});
    ExpectHolds(later, {}, {30, 40, 20, 50}); // NOLINT(bugprone-use-after-move): a moved-from map is empty
    later = bank;
    ExpectHolds(later, {10, 20, 30, 40}, {});
}
