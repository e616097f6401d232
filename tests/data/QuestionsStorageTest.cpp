/*
 * Tests the drawing of questions without repeats within a pass. Three pieces of state work
 * together: the whole bank, the pool of questions still to be drawn, and the exclusion list in the
 * player's record. A draw takes the pool entry at a pseudorandom number modulo the pool's size,
 * and the caller then appends its number to the list. The pool is built from the bank and the list
 * when first needed; when a draw finds it empty, the list is cleared and the whole bank is used
 * again.
 */
#include "data/QuestionsStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "core/Pseudorandom.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "support/DataStoreTest.h"

using Ints = std::vector<int>;

namespace {

// The questions are blank because the draw depends only on numbers and their order. Add refuses a
// number it already holds and its result is ignored here, so the numbers passed in should be
// distinct.
QuestionMap BankOf(const Ints& numbers)
{
    QuestionMap bank;
    for (int number : numbers)
        bank.Add(number, std::make_shared<Question>());
    return bank;
}

class QuestionDraws : public TestSupport::DataStoreTest {
protected:
    // The bank is held in static storage, so the destructor replaces it with an empty one to keep
    // these numbers out of later tests.
    QuestionDraws() { QuestionsStorage::SetAllQuestions(BankOf({10, 20, 30})); }
    ~QuestionDraws() override { QuestionsStorage::SetAllQuestions({}); }

    // What the game controller does with each draw.
    int Draw()
    {
        const auto [number, question] = QuestionsStorage::GetRandomQuestion();
        EXPECT_NE(question, nullptr);
        // The draw takes the question out of the pool only; recording it is left to the caller.
        // Without this, a pool rebuilt from the list would offer the same number again.
        PlayerData::AddExcludedQuestion(number);
        PlayerData::SetCurrentQuestionID(number);
        return number;
    }
};

} // namespace

TEST_F(QuestionDraws, ThreeQuestionBankDrawnFourTimesOnAFreshInstallation)
{
    // Games count 0: the hash gives 56174, 4643, 46396, 2...; modulo 3, 2 and 1 these pick entries 2, 1, 0.
    EXPECT_EQ(Draw(), 30);
    // The pool is now 10, 20 and 4643 mod 2 = 1, which picks 20: a removal closes the gap and
    // keeps the bank's order.
    EXPECT_EQ(Draw(), 20);
    EXPECT_EQ(Draw(), 10);
    EXPECT_EQ(PlayerData::ExcludedQuestions(), (Ints{30, 20, 10})) << "the pool is not refilled when it empties";

    // This draw finds the pool empty, clears the list and takes one of all three questions. The
    // clearing happens inside the draw, before the caller appends, so the list ends up with this
    // number alone.
    const int fourth = Draw();
    EXPECT_TRUE(fourth == 10 || fourth == 20 || fourth == 30);
    EXPECT_EQ(PlayerData::ExcludedQuestions(), Ints{fourth}) << "the list was emptied, then the caller appended";
    EXPECT_EQ(QuestionsStorage::Questions().Size(), 2u);
}

TEST_F(QuestionDraws, EveryQuestionOnceThenANewPass)
{
    QuestionsStorage::SetAllQuestions(BankOf({1, 2, 3, 4, 5, 6, 7}));
    PlayerData::SetGamesCount(4);
    // Refills fall on the 8th and 15th draws, exactly between passes. A repeat within a pass would
    // leave fewer than seven numbers in the set.
    for (int pass = 0; pass < 3; ++pass) {
        std::set<int> drawn;
        for (int day = 0; day < 7; ++day)
            drawn.insert(Draw());
        EXPECT_EQ(drawn.size(), 7u) << "pass " << pass;
    }
}

TEST_F(QuestionDraws, ExclusionListHoldingEveryNumberStartsAFreshPass)
{
    // The pool built from this list is empty at once, so the very first draw has to refill it.
    // Nothing is appended afterwards, which is why the list stays empty.
    PlayerData::SetExcludedQuestions({30, 10, 20});
    const auto [number, question] = QuestionsStorage::GetRandomQuestion();
    EXPECT_EQ(number, 30) << "entry 56174 mod 3 = 2 of the whole bank";
    EXPECT_EQ(PlayerData::ExcludedQuestions(), Ints{});
    EXPECT_EQ(QuestionsStorage::Questions().Size(), 2u);
}

TEST_F(QuestionDraws, PoolIsRebuiltFromTheExclusionListIgnoringUnknownNumbers)
{
    PlayerData::SetExcludedQuestions({20, 99, -5});
    Ints pool;
    for (const auto& [number, question] : QuestionsStorage::Questions())
        pool.push_back(number);
    EXPECT_EQ(pool, (Ints{10, 30}));
    EXPECT_EQ(PlayerData::ExcludedQuestions(), (Ints{20, 99, -5})) << "building the pool changes nothing stored";
}

TEST_F(QuestionDraws, DrawKeyIsTheNumberOfFinishedGames)
{
    Ints numbers(120);
    for (int i = 0; i < 120; ++i)
        numbers[static_cast<std::size_t>(i)] = 1000 + i;
    QuestionsStorage::SetAllQuestions(BankOf(numbers));
    EXPECT_EQ(QuestionsStorage::GetRandomQuestion().first, 1014) << "a pool of 120 takes entry 14";

    // The draw depends on a running counter as well as on the games count, so the counter is put
    // back to compare the same step under key 1. The pool is dropped because the draw above left
    // it with 119 entries; the list is still empty, so the rebuilt pool has 120 again.
    CORE::Pseudorandom::ResetCounter();
    QuestionsStorage::SetQuestions(std::nullopt);
    PlayerData::SetGamesCount(1);
    const int expected = 1000 + CORE::Pseudorandom::NextPseudoRandomFor(120, 1);
    // Working out the expected value used up a step of the counter, so it is put back once more
    // before the real draw.
    CORE::Pseudorandom::ResetCounter();
    EXPECT_EQ(QuestionsStorage::GetRandomQuestion().first, expected);
}

// The simulator's draw by place is the same draw: the same entries in the same order, the same refills,
// and places of the pool it outlived a bank reload with point into that pool's own entries.
TEST_F(QuestionDraws, DrawingByPlaceDrawsWhatTheGameDraws)
{
    Ints numbers(70);
    for (int i = 0; i < 70; ++i)
        numbers[static_cast<std::size_t>(i)] = 500 + 3 * i;
    // Puts back the counter, list, pool and bank before each run, so that the two ways of drawing
    // start from the same state. With 250 draws from 70 questions, each run passes three refills
    // and ends 40 draws into its fourth pass.
    auto draws = [&](auto&& draw) {
        CORE::Pseudorandom::ResetCounter();
        PlayerData::SetExcludedQuestions({});
        QuestionsStorage::SetQuestions(std::nullopt);
        QuestionsStorage::SetAllQuestions(BankOf(numbers));
        Ints drawn;
        for (int day = 0; day < 250; ++day)
            drawn.push_back(draw());
        return drawn;
    };
    const Ints game = draws([] { return QuestionsStorage::GetRandomQuestion(5).first; });
    const Ints byPlace = draws([] {
        const auto drawn = QuestionsStorage::TakeRandomPlace(5);
        EXPECT_TRUE(drawn.pool.SharesPlacesWith(QuestionsStorage::AllQuestions()));
        // The entry has already been taken from the pool, but its place can still be read, because
        // places keep counting removed entries.
        return drawn.pool.AtPlace(drawn.place).first;
    });
    EXPECT_EQ(byPlace, game);
    EXPECT_EQ(std::set<int>(game.begin(), game.begin() + 70).size(), 70u) << "each question once per pass";

    // The pool still holds 280 - 250 = 30 questions, so the new bank does not replace it and the
    // next draw comes from the old one.
    QuestionsStorage::SetAllQuestions(BankOf({1, 2}));
    const auto stale = QuestionsStorage::TakeRandomPlace(5);
    EXPECT_FALSE(stale.pool.SharesPlacesWith(QuestionsStorage::AllQuestions()));
    EXPECT_EQ((stale.pool.AtPlace(stale.place).first - 500) % 3, 0) << "a question of the old bank";
}

TEST_F(QuestionDraws, GetQuestionLooksUpTheWholeBank)
{
    auto bank = BankOf({10});
    auto shared = std::make_shared<Question>();
    bank.Add(20, shared);
    QuestionsStorage::SetAllQuestions(std::move(bank));
    EXPECT_EQ(QuestionsStorage::GetQuestion(20), shared);
    EXPECT_THROW(QuestionsStorage::GetQuestion(21), std::out_of_range);
}

TEST_F(QuestionDraws, EmptyBankFailsTheDraw)
{
    QuestionsStorage::SetAllQuestions({});
    // Drawn twice to show that the first failure leaves nothing behind that would let the next
    // draw succeed.
    EXPECT_THROW(QuestionsStorage::GetRandomQuestion(), std::out_of_range);
    EXPECT_THROW(QuestionsStorage::GetRandomQuestion(), std::out_of_range);
}

// Left in place, such a list would fail every draw, and so every game start, for good.
TEST_F(QuestionDraws, ACorruptExclusionListIsLoggedAndStartsAFreshPass)
{
    // "x" is not a number, so the list as a whole is given up, including the readable 1.
    SetPlainText("ExcludedQuestions", "1,x");
    const auto [number, question] = QuestionsStorage::GetRandomQuestion();
    EXPECT_NE(question, nullptr);
    const auto warnings = log.Texts(Engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 matches only at the start, so this compares the prefix and leaves the
    // reason after the bracket open.
    EXPECT_EQ(warnings[0].rfind("PlayerData: the stored ExcludedQuestions in " +
                                    Engine::Preferences::Default().File().string() + " cannot be decoded (",
                                0),
              0u);
    EXPECT_EQ(QuestionsStorage::Questions().Size(), QuestionsStorage::AllQuestions().Size() - 1);
}

TEST_F(QuestionDraws, QuestionsSurviveABankReload)
{
    const auto [number, question] = QuestionsStorage::GetRandomQuestion();
    QuestionsStorage::SetAllQuestions(BankOf({1}));
    EXPECT_NE(question, nullptr);
    // The first draw built the pool and left 3 - 1 = 2 entries. Replacing the bank does not
    // rebuild it; that takes SetQuestions(std::nullopt).
    EXPECT_EQ(QuestionsStorage::Questions().Size(), 2u) << "the pool lives on with the old bank's questions";
}
