// The bank's story fields as the reader takes them, and the faults it refuses with a reason.

#include "data/StoryParser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "data/Balance.h"
#include "data/QuestionMap.h"

namespace {

using Strings = std::vector<std::string>;

// Cards 102 and 481 name each other as follow-ups, and 481 also names 7, which has no story fields
// and so shows what a plain card looks like beside them. "Crime" is capitalised while "finance" is
// not; both must be read as indicators.
const char* StoryBank = R"([
  {"story": {"cast": {"mott": {"name": "cast_mott", "portrait": "portrait_mott", "colour": "#C9A227"}},
             "kept_marks": ["fox_caught", "crowned_twice"]}},
  {"102": {"question": {"en": "Appoint the nephew?"}, "speaker": "mott",
           "answers": {"no": {"finance": 1, "set": ["nephew_refused"]},
                       "yes": {"finance": -2, "set": ["nephew_appointed"], "clear": ["nephew_refused"],
                               "follow_up": {"card": 481, "days": [3, 6]}}}}},
  {"481": {"question": {"en": "The nephew again."}, "requires": ["nephew_appointed"], "excludes": ["nephew_gone"],
           "range": {"finance": {"max": 6}, "Crime": {"min": 2, "max": 9}}, "scheduled_only": true,
           "answers": {"ok": {"authority": 1, "follow_up": [{"card": 102, "days": 2}, {"card": 7}]}}}},
  {"7": {"question": {"en": "Plain."}, "answers": {"a": {"science": 1}, "b": {}}}}
])";

} // namespace

// Answers are looked up by position: in card 102 "no" is 0 and "yes" is 1. The ASSERT lines guard
// the pointers and indexes used right after them, since a null story or an empty list would
// otherwise crash the test instead of failing it.
TEST(StoryFields, AreReadIntoTheCardsTheirAnswersAndTheStoryTable)
{
    const QuestionMap bank = Balance::Parse(StoryBank);
    // The array has four elements, but the story element is not a card and must not be counted.
    ASSERT_EQ(bank.Size(), 3u);

    const StoryTable& table = bank.Story();
    ASSERT_EQ(table.cast.size(), 1u);
    EXPECT_EQ(table.cast[0].id, "mott");
    EXPECT_EQ(table.cast[0].name, "cast_mott");
    EXPECT_EQ(table.cast[0].portrait, "portrait_mott");
    // The hex digits are taken in the order written, red in the highest byte: "#C9A227" becomes
    // 0xC9A227.
    EXPECT_EQ(table.cast[0].colour, 0xC9A227u);
    // The marks come back sorted, not in the bank's order, which has "fox_caught" first.
    EXPECT_EQ(table.keptMarks, (Strings{"crowned_twice", "fox_caught"}));
    EXPECT_TRUE(table.IsKept("fox_caught"));
    EXPECT_FALSE(table.IsKept("nephew_appointed"));

    const Question& setup = *bank.Find(102);
    ASSERT_NE(setup.Story(), nullptr);
    EXPECT_EQ(setup.Story()->speaker, "mott");
    EXPECT_FALSE(setup.Story()->HasConditions()) << "a speaker alone does not hold a card back";
    ASSERT_NE(setup.AnswerStoryAt(0), nullptr);
    EXPECT_EQ(setup.AnswerStoryAt(0)->set, Strings{"nephew_refused"});
    const AnswerStory& yes = *setup.AnswerStoryAt(1);
    EXPECT_EQ(yes.set, Strings{"nephew_appointed"});
    EXPECT_EQ(yes.clear, Strings{"nephew_refused"});
    ASSERT_EQ(yes.followUps.size(), 1u);
    // The two numbers of "days" are the shortest and longest wait, so [3, 6] gives 3 and 6.
    EXPECT_EQ(yes.followUps[0], (FollowUp{481, 3, 6}));
    // Indicator changes share the answer's JSON object with "set", "clear" and "follow_up";
    // reading the story keys must not disturb them. Index 1 means the same answer here as in
    // AnswerStoryAt.
    EXPECT_EQ(setup.Answers()[1].second.GetIndicatorValue(IndicatorType::Finance), -2) << "the deltas beside them";

    const Question& sequel = *bank.Find(481);
    ASSERT_NE(sequel.Story(), nullptr);
    EXPECT_EQ(sequel.Story()->required, Strings{"nephew_appointed"});
    EXPECT_EQ(sequel.Story()->excluded, Strings{"nephew_gone"});
    EXPECT_TRUE(sequel.Story()->scheduledOnly);
    ASSERT_EQ(sequel.Story()->ranges.size(), 2u);
    EXPECT_EQ(sequel.Story()->ranges[0].type, IndicatorType::Finance);
    EXPECT_EQ(sequel.Story()->ranges[0].max, 6);
    EXPECT_EQ(sequel.Story()->ranges[1].type, IndicatorType::Crime);
    EXPECT_EQ(sequel.Story()->ranges[1].min, 2);
    const AnswerStory& ok = *sequel.AnswerStoryAt(0);
    // Here "follow_up" is an array, while card 102 gives a single object; both forms end up as a
    // list. A single number of days fills both ends of the wait, so 2 becomes 2 to 2.
    EXPECT_EQ(ok.followUps, (std::vector<FollowUp>{{102, 2, 2}, {7, 1, 1}})) << "one day when none is given";

    const Question& plain = *bank.Find(7);
    EXPECT_EQ(plain.Story(), nullptr);
    EXPECT_EQ(plain.AnswerStoryAt(0), nullptr);
    EXPECT_EQ(plain.AnswerStoryAt(1), nullptr);
}

// Card 2 is null instead of an object, and the parse must still not throw. The loop covers
// whichever cards come out, so it holds with or without card 2 among them.
TEST(StoryFields, ABankWithoutThemHasNoStory)
{
    const QuestionMap bank =
        Balance::Parse(R"([{"1": {"question": {"en": "q"}, "answers": {"a": {"finance": 1}}}}, {"2": null}])");
    EXPECT_TRUE(bank.Story().Empty());
    for (const auto& [number, question] : bank) {
        EXPECT_EQ(question->Story(), nullptr) << number;
        EXPECT_EQ(question->AnswerStoryAt(0), nullptr) << number;
    }
}

TEST(StoryFields, FaultsAreRefusedWithTheirPlace)
{
    struct Case {
        const char* bank;
        const char* reason;
    };
    // Builds card 5 with one answer "a". The fields are raw JSON members without a trailing comma;
    // the comma is added only when there are some, so an empty string still gives valid JSON and
    // the fault under test stays the only one.
    const auto card = [](const std::string& fields, const std::string& answer = "{}") {
        return "{\"5\": {\"question\": {\"en\": \"q\"}, " + fields + (fields.empty() ? "" : ", ") +
               "\"answers\": {\"a\": " + answer + "}}}";
    };
    const std::string cast = R"({"story": {"cast": {"mott": {"name": "n", "portrait": "p"}}}})";
    // Each bank is paired with a piece of the message it must cause. The first puts the story
    // element after the card that names an unknown speaker, the second has no story element at
    // all. For "days" the lower limit moves: 0 is refused against 1, while in [4, 2] the second
    // number is refused against the first, 4.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[" + card(R"("speaker": "lyss")") + "," + cast + "]", "question 5: the speaker \"lyss\" is not in"},
        {"[" + card(R"("speaker": "mott")") + "]", "not in the story element's cast"},
        {"[" + card(R"("requires": "nephew")") + "]", "question 5: \"requires\" is not an array"},
        {"[" + card(R"("excludes": ["Nephew Gone"])") + "]", "which is not a mark name"},
        {"[" + card(R"("range": {"gold": {"max": 3}})") + "]", "\"gold\", which is not an indicator"},
        {"[" + card(R"("range": {"finance": {"min": 5, "max": 3}})") + "]", "\"min\" above \"max\""},
        {"[" + card(R"("range": {"finance": 3})") + "]", "is not an object with \"min\""},
        {"[" + card(R"("scheduled_only": 1)") + "]", "\"scheduled_only\" is not true or false"},
        {"[" + card("", R"({"set": ["a b"]})") + "]", "\"set\" of answer \"a\" holds \"a b\""},
        {"[" + card("", R"({"follow_up": {"days": 2}})") + "]", "names no \"card\""},
        {"[" + card("", R"({"follow_up": {"card": 7, "days": 0}})") + "]", "it must lie in 1 ..."},
        {"[" + card("", R"({"follow_up": {"card": 7, "days": [4, 2]}})") + "]", "it must lie in 4 ..."},
        {"[" + card("", R"({"follow_up": {"card": 7, "days": [1, 2, 3]}})") + "]", "one number or two"},
        {"[" + card("", R"({"follow_up": {"card": -1}})") + "]", "\"card\" is -1"},
        {"[" + cast + "," + cast + "]", "a second story element"},
        {R"([{"story": {"cast": {"mott": {"name": "n"}}}}])", "has no \"portrait\" text"},
        {R"([{"story": {"cast": {"mott": {"name": "n", "portrait": "p", "colour": "gold"}}}}])", "not \"#RRGGBB\""},
        {R"([{"story": {"kept_marks": ["ok", 3]}}])", "\"kept_marks\" must be an array of mark names"},
    };
    for (const auto& [bank, reason] : cases) {
        // The exception is caught by hand because its text is checked too. Only
        // std::invalid_argument counts as a refusal; another type leaves the loop and fails the
        // test.
        try {
            (void)Balance::Parse(bank);
            // Reached only when the parse returned normally. The failure is recorded without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << bank;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what() << "\nfor " << bank;
        }
    }
}
