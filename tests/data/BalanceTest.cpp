/*
 * Feeds question banks to the loader as JSON text and checks what is kept, skipped or refused. The
 * parsing tests look at the map that Balance::Parse returns. The loading tests hand InitData a
 * reader callback, count its calls, and then look at QuestionsStorage, the init flag and the
 * captured log. The storage and the flag outlive a single test, so tests that depend on their
 * earlier state set it or remember it first.
 */
#include "data/Balance.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "core/NumberText.h"
#include "core/Pseudorandom.h"
#include "data/QuestionsStorage.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/ProcessState.h"
#include "support/TempDataDir.h"

namespace {

// Packs the tolerated oddities into one bank: extra members, an element that is no object, names
// in another case, blanks around a number, a null answer and a negative number. Questions 7, 3 and
// 12 survive, in that order.
const char* const SampleBank = R"([
  {"7": {"question": {"en": "Raise taxes?", "ru": "Поднять налоги?", "de": "Steuern?", "es": "¿Impuestos?",
                      "fr": "Impôts ?", "pt_BR": "Impostos?"},
         "answers": {"yes": {"finance": 10, "authority": -5, "crime": 2, "military": 0, "science": 0},
                     "no": {"finance": -3}}},
   "comment": "further members of an element are ignored"},
  "not an object: skipped",
  {"3": {"Question": {"EN": "Case", "en": "Exact"},
         "ANSWERS": {"ok": {"Finance": 1, "CRIME": 4, "extra": 99}},
         "difficulty": "ignored"}},
  {" 12 ": {"answers": {"later": {"science": 1}, "first": null}}},
  {"-4": null}
])";

// Collects the numbers in the map's own iteration order, so comparing the lists also checks the
// order.
std::vector<int> Numbers(const QuestionMap& map)
{
    std::vector<int> numbers;
    for (const auto& [number, question] : map)
        numbers.push_back(number);
    return numbers;
}

} // namespace

TEST(Balance, ParseKeepsTheBanksOrderAndReadsEveryMember)
{
    const auto bank = Balance::Parse(SampleBank);
    // The order is the bank's, not sorted. " 12 " counts as 12 despite its blanks, and -4 is left
    // out.
    EXPECT_EQ(Numbers(bank), (std::vector<int>{7, 3, 12}));

    const Question& taxes = *bank.Find(7);
    ASSERT_EQ(taxes.Answers().size(), 2u);
    EXPECT_EQ(taxes.Answers()[0].first, "yes");
    EXPECT_EQ(taxes.Answers()[1].first, "no");
    const auto& yes = taxes.Answers()[0].second;
    EXPECT_EQ(yes.finance, 10);
    EXPECT_EQ(yes.authority, -5);
    EXPECT_EQ(yes.crime, 2);
    EXPECT_EQ(taxes.Answers()[1].second.finance, -3);
    EXPECT_EQ(taxes.Answers()[1].second.science, 0);
    // Difficulty adds up the absolute deltas of all answers: 10 + 5 + 2 = 17 for "yes" and 3 for
    // "no". Signs do not cancel out.
    EXPECT_EQ(taxes.GetDifficulty(), 17 + 3);
}

TEST(Balance, MemberNamesMatchAsWrittenElseInAnotherCase)
{
    const auto bank = Balance::Parse(SampleBank);
    const Question& question = *bank.Find(3);
    ASSERT_EQ(question.Answers().size(), 1u);
    const auto& ok = question.Answers()[0].second;
    EXPECT_EQ(ok.finance, 1);
    EXPECT_EQ(ok.crime, 4);
    // 1 + 4 = 5, so the 99 under "extra" has not slipped into the sum.
    EXPECT_EQ(ok.AbsSum(), 5) << "unknown members are ignored";
}

TEST(Balance, MissingMembersKeepTheirDefaults)
{
    const auto bank = Balance::Parse(SampleBank);
    const Question& noText = *bank.Find(12);
    ASSERT_EQ(noText.Answers().size(), 2u);
    EXPECT_EQ(noText.Answers()[0].first, "later");
    // The answer "first" is null in the bank. It still counts as an answer, with all its deltas at
    // 0.
    EXPECT_EQ(noText.Answers()[1].second.AbsSum(), 0);
    // A bank without questions is valid, unlike an element without members, which is refused.
    EXPECT_TRUE(Balance::Parse("[]").Empty());
}

TEST(Balance, AQuestionWithANegativeNumberIsSkippedWithALogLine)
{
    Engine::CapturingLogSink log;
    // -1 twice: skipped ones are no duplicates either.
    const auto bank = Balance::Parse(R"([{"-1": {}}, {"2": {}}, {"-1": {}}, {"-30": {"answers": {"a": {}}}}, {"0": {}}])");
    // Only numbers below zero are skipped; 0 is an ordinary question number.
    EXPECT_EQ(Numbers(bank), (std::vector<int>{2, 0}));
    EXPECT_EQ(bank.Find(-1), nullptr);
    // Each skipped element gets its own line, so -1 is reported twice.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              (std::vector<std::string>{
                  "Balance: question -1 has a negative number, which the game cannot keep as its current question; "
                  "it is skipped",
                  "Balance: question -1 has a negative number, which the game cannot keep as its current question; "
                  "it is skipped",
                  "Balance: question -30 has a negative number, which the game cannot keep as its current question; "
                  "it is skipped"}));
}

TEST(Balance, MalformedBanksFail)
{
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "not JSON"},
        {"[{\"1\": {}}", "cut short"},
        {"{\"1\": {}}", "not an array"},
        {"[{}]", "an element without members"},
        {"[{\"one\": {}}]", "a number that is not an integer"},
        {"[{\"1.5\": {}}]", "a number that is not an integer"},
        {"[{\"1\": {}}, {\"1\": {}}]", "a duplicate number"},
        {"[{\"1\": 5}]", "a question that is not an object"},
        {"[{\"1\": {\"question\": []}}]", "question texts that are not an object"},
        {"[{\"1\": {\"question\": {\"en\": 3}}}]", "a text that is not a string"},
        {"[{\"1\": {\"answers\": [1]}}]", "answers that are not an object"},
        {"[{\"1\": {\"answers\": {\"a\": 1}}}]", "an answer that is not an object"},
        {"[{\"1\": {\"answers\": {\"a\": {\"finance\": 1.5}}}}]", "a delta that is not an integer"},
        {"[{\"1\": {\"answers\": {\"a\": {\"finance\": \"2\"}}}}]", "a delta that is a string"},
    };
    // Faults of form all raise the same type, and the second column says in a failure which rule
    // was broken. One bad element fails the whole bank: nothing is returned for the good ones
    // before it.
    for (const auto& c : cases)
        EXPECT_THROW(Balance::Parse(c.text), std::invalid_argument) << c.why;
    // 3000000000 is a proper integer but larger than an int's 2147483647. That raises out_of_range
    // instead, for question numbers and deltas alike.
    EXPECT_THROW(Balance::Parse("[{\"3000000000\": {}}]"), std::out_of_range);
    EXPECT_THROW(Balance::Parse("[{\"1\": {\"answers\": {\"a\": {\"crime\": 3000000000}}}}]"), std::out_of_range);
}

TEST(Balance, InitDataLoadsTheBankAndLogsItsTime)
{
    Engine::CapturingLogSink log;
    int reads = 0;
    // The reader stands in for the resource file and counts its calls, so the test can tell a
    // first success from a retry.
    Balance::InitData([&]() -> std::optional<std::string> {
        ++reads;
        return SampleBank;
    });
    EXPECT_TRUE(Balance::IsInit());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(Numbers(QuestionsStorage::AllQuestions()), (std::vector<int>{7, 3, 12}));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              std::vector<std::string>{"Balance: question -4 has a negative number, which the game cannot keep as its "
                                       "current question; it is skipped"});
    ASSERT_EQ(log.Texts(Engine::LogLevel::Info).size(), 1u);
    const auto line = log.Texts(Engine::LogLevel::Info).front();
    // The line must begin with "Time: ". Those are 6 characters, so the rest from position 6 on
    // has to parse as the number of seconds.
    ASSERT_EQ(line.rfind("Time: ", 0), 0u) << line;
    const auto seconds = CORE::NumberText::TryParseFloat(line.substr(6));
    // Stops here if the text is no number, since the next lines dereference the result.
    ASSERT_TRUE(seconds) << line;
    EXPECT_GE(*seconds, 0.0f);
    EXPECT_LT(*seconds, 10.0f);
}

TEST(Balance, AFailedLoadIsTriedOnceMore)
{
    Engine::CapturingLogSink log;
    int reads = 0;
    // The first read gives a bank whose only element is empty, which fails; the second gives a
    // good one. The retry therefore reads the text afresh instead of parsing the old one again.
    Balance::InitData([&]() -> std::optional<std::string> { return ++reads == 1 ? "[{}]" : "[{\"5\": {}}]"; });
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(Balance::IsInit());
    EXPECT_EQ(Numbers(QuestionsStorage::AllQuestions()), std::vector<int>{5});
    // The warning carries the parser's own message, which counts elements from 1.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              std::vector<std::string>{"Balance: loading the question bank failed, trying again: "
                                       "question bank: element 1 has no members"});
    EXPECT_EQ(log.Count("Time: "), 0u);
    // Two reads still leave a single Info line between them.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Info).size(), 1u);
}

TEST(Balance, ASecondFailureReachesTheCallerAndKeepsTheOldBank)
{
    // Puts a known bank in place first, so the test can see that the failed load leaves it alone.
    QuestionsStorage::SetAllQuestions(Balance::Parse(R"([{"1": {}}, {"2": {}}])"));
    // Earlier tests in the same process may already have set the flag, so it is compared with its
    // value now rather than with false.
    const bool wasInit = Balance::IsInit();
    Engine::CapturingLogSink log;
    int reads = 0;
    // Both reads return the duplicate number, so the second try fails like the first, and its
    // exception leaves InitData.
    EXPECT_THROW(Balance::InitData([&]() -> std::optional<std::string> {
                     ++reads;
                     return "[{\"1\": {}}, {\"1\": {}}]";
                 }),
                 std::invalid_argument);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(Balance::IsInit(), wasInit);
    EXPECT_EQ(Numbers(QuestionsStorage::AllQuestions()), (std::vector<int>{1, 2}));

    // A reader with nothing to give raises runtime_error, which keeps a missing bank apart from a
    // malformed one.
    EXPECT_THROW(Balance::InitData([]() -> std::optional<std::string> { return std::nullopt; }), std::runtime_error);
    EXPECT_EQ(Balance::IsInit(), wasInit);
}

TEST(Balance, InitDataReadsTheShippedResource)
{
    TestSupport::TempDataDir assets;
    // The assets directory is shared by the whole process, so the old one is kept and put back
    // right after the load.
    const auto previousAssets = Engine::Paths::AssetsDir();
    std::filesystem::create_directories(assets.Path() / "resources");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before InitData reads it.
    std::ofstream(assets.Path() / "resources" / "state_questions.json") << R"([{"41": {}}, {"42": {}}])";
    Engine::Paths::SetAssetsDir(assets.Path());
    Engine::CapturingLogSink log;
    // Without a reader, InitData takes resources/state_questions.json below the assets directory.
    Balance::InitData();
    Engine::Paths::SetAssetsDir(previousAssets);
    EXPECT_TRUE(Balance::IsInit());
    EXPECT_EQ(Numbers(QuestionsStorage::AllQuestions()), (std::vector<int>{41, 42}));
}

// What a test loads is gone for the next: after a process reset the game's data is as a fresh process
// has it, before its loading scene.
TEST(Balance, AProcessResetForgetsTheBankAndRestartsTheDrawCounter)
{
    // Starts the draws from a known count; the eight values are what a fresh process would give
    // for this key.
    CORE::Pseudorandom::ResetCounter();
    std::vector<int> fresh;
    for (int i = 0; i < 8; ++i)
        fresh.push_back(CORE::Pseudorandom::NextPseudoRandomFor(1000, 7));
    Balance::InitData([]() -> std::optional<std::string> { return SampleBank; });
    ASSERT_TRUE(Balance::IsInit());

    // One call has to clear three things: the init flag, the stored bank and the draw counter. If
    // the counter were left out, the second series would go on from a later count and differ from
    // the first.
    Engine::ProcessState::Reset();
    EXPECT_FALSE(Balance::IsInit());
    EXPECT_TRUE(QuestionsStorage::AllQuestions().Empty());
    std::vector<int> again;
    for (int i = 0; i < 8; ++i)
        again.push_back(CORE::Pseudorandom::NextPseudoRandomFor(1000, 7));
    EXPECT_EQ(again, fresh);
}
