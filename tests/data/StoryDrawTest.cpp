// The draw among the cards whose story conditions hold, and what becomes of the others.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <map>
#include <set>
#include <string>

#include "data/Balance.h"
#include "data/PlayerData.h"
#include "data/QuestionsStorage.h"
#include "data/StoryTable.h"
#include "core/Pseudorandom.h"
#include "support/DataStoreTest.h"

namespace {

using Ints = std::vector<int>;

// Cards 1-4 always drawable; 5 needs the mark "gate"; 6 needs Finance at most 3; 7 is shown only when
// scheduled; 8 is held back by the mark "gate".
const char* DrawBank = R"([
  {"1": {"question": {"en": "a"}, "answers": {"x": {}}}},
  {"2": {"question": {"en": "b"}, "answers": {"x": {}}}},
  {"3": {"question": {"en": "c"}, "answers": {"x": {}}}},
  {"4": {"question": {"en": "d"}, "answers": {"x": {}}}},
  {"5": {"question": {"en": "e"}, "requires": ["gate"], "answers": {"x": {}}}},
  {"6": {"question": {"en": "f"}, "range": {"finance": {"max": 3}}, "answers": {"x": {}}}},
  {"7": {"question": {"en": "g"}, "scheduled_only": true, "answers": {"x": {}}}},
  {"8": {"question": {"en": "h"}, "excludes": ["gate"], "answers": {"x": {}}}}
])";

class StoryDraw : public TestSupport::DataStoreTest {
protected:
    StoryDraw() { QuestionsStorage::SetAllQuestions(Balance::Parse(DrawBank)); }
    ~StoryDraw() override { QuestionsStorage::SetAllQuestions({}); }

    int Draw(const StoryState& story)
    {
        const auto [number, question] = QuestionsStorage::GetRandomQuestion(story);
        PlayerData::AddExcludedQuestion(number);
        return number;
    }
    static StoryState With(std::vector<std::string> marks, int finance)
    {
        StoryState story;
        story.SetMarks(std::move(marks));
        story.indicators = std::array<int, 5>{finance, 10, 10, 10, 10};
        return story;
    }
};

} // namespace

TEST_F(StoryDraw, OnlyCardsWhoseConditionsHoldAreDrawnAndTheOthersStayInThePool)
{
    const StoryState closed = With({}, 10);
    std::set<int> drawn;
    for (int i = 0; i < 5; ++i)
        drawn.insert(Draw(closed));
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 8})) << "5 needs its mark, 6 a poorer treasury, 7 a schedule";
    const Ints excluded = PlayerData::ExcludedQuestions();
    EXPECT_EQ(std::set<int>(excluded.begin(), excluded.end()), drawn) << "the held-back cards are not marked asked";
    EXPECT_EQ(QuestionsStorage::Questions().Size(), 3u);
    for (int waiting : {5, 6, 7})
        EXPECT_TRUE(QuestionsStorage::Questions().Contains(waiting)) << waiting;

    // Later in the same pass the mark is set and the treasury is low: both are drawn now.
    const StoryState open = With({"gate"}, 3);
    std::set<int> later = {Draw(open), Draw(open)};
    EXPECT_EQ(later, (std::set<int>{5, 6}));
    EXPECT_EQ(PlayerData::ExcludedQuestions().size(), 7u);
}

TEST_F(StoryDraw, WhenNoCardLeftInThePassCanBeDrawnANewPassStarts)
{
    const StoryState closed = With({}, 10);
    for (int i = 0; i < 5; ++i)
        Draw(closed); // 1, 2, 3, 4, 8; 5, 6 and 7 wait
    const int next = Draw(closed);
    EXPECT_TRUE((next >= 1 && next <= 4) || next == 8) << next;
    EXPECT_EQ(PlayerData::ExcludedQuestions(), Ints{next}) << "the list was emptied with the new pass";
    EXPECT_EQ(QuestionsStorage::Questions().Size(), 7u);
}

TEST_F(StoryDraw, ABankWithNothingDrawableStillGivesACard)
{
    QuestionsStorage::SetAllQuestions(Balance::Parse(
        R"([{"1": {"question": {"en": "a"}, "requires": ["never"], "answers": {"x": {}}}},
            {"2": {"question": {"en": "b"}, "scheduled_only": true, "answers": {"x": {}}}}])"));
    const int number = Draw(StoryState());
    EXPECT_TRUE(number == 1 || number == 2);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                              "QuestionsStorage: no card of the bank can be drawn in this story state (no marks set); "
                              "the day's card is drawn as if no card had conditions"}));
}

TEST_F(StoryDraw, IndicatorRangesAreInclusiveAndNotCheckedWithoutIndicators)
{
    struct Case {
        std::optional<int> finance;
        bool drawable;
    };
    for (const Case& c : {Case{2, true}, Case{3, true}, Case{4, false}, Case{std::nullopt, true}}) {
        StoryState story;
        if (c.finance)
            story.indicators = std::array<int, 5>{*c.finance, 0, 0, 0, 0};
        EXPECT_EQ(QuestionsStorage::GetQuestion(6)->Story()->DrawableIn(story), c.drawable)
            << (c.finance ? std::to_string(*c.finance) : "no indicators");
    }
}

// Among the drawable cards the draw is the plain draw over their count: with the held-back cards
// taken out of the bank, the same hash picks the same cards in the same order.
TEST_F(StoryDraw, PicksAsThePlainDrawOverTheDrawableCards)
{
    std::vector<int> withStory;
    for (int i = 0; i < 5; ++i)
        withStory.push_back(Draw(With({}, 10)));

    PlayerData::SetExcludedQuestions({});
    QuestionsStorage::SetQuestions(std::nullopt);
    CORE::Pseudorandom::ResetCounter();
    QuestionsStorage::SetAllQuestions(Balance::Parse(R"([
      {"1": {"question": {"en": "a"}, "answers": {"x": {}}}}, {"2": {"question": {"en": "b"}, "answers": {"x": {}}}},
      {"3": {"question": {"en": "c"}, "answers": {"x": {}}}}, {"4": {"question": {"en": "d"}, "answers": {"x": {}}}},
      {"8": {"question": {"en": "h"}, "answers": {"x": {}}}}])"));
    std::vector<int> plain;
    for (int i = 0; i < 5; ++i)
        plain.push_back(Draw(StoryState()));
    EXPECT_EQ(withStory, plain);
}

// The draw keeps the drawable cards between draws and follows only what changed; it must pick what a
// draw that looks at every card anew picks (the one used for a pool set from outside), whatever the
// marks and indicators do from day to day and whichever cards leave the pool as follow-ups.
TEST_F(StoryDraw, KeptDrawableCardsPickWhatAFullLookPicks)
{
    std::mt19937 random(11);
    const char* marks[] = {"a", "b", "c", "d"};
    const char* indicators[] = {"finance", "authority", "crime", "military", "science"};
    std::string bank = "[";
    for (int n = 0; n < 90; ++n) {
        std::string fields;
        if (n >= 30) {
            const int kind = static_cast<int>(random() % 4);
            if (kind == 0 || kind == 3)
                fields += std::string(",\"requires\":[\"") + marks[random() % 4] + "\"]";
            if (kind == 1 || kind == 3)
                fields += std::string(",\"excludes\":[\"") + marks[random() % 4] + "\"]";
            if (kind >= 2) {
                const int low = static_cast<int>(random() % 12), high = low + static_cast<int>(random() % 8);
                fields += std::string(",\"range\":{\"") + indicators[random() % 5] + "\":{\"min\":" +
                          std::to_string(low) + ",\"max\":" + std::to_string(high) + "}}";
            }
            if (random() % 10 == 0)
                fields += ",\"scheduled_only\":true";
        }
        bank += (n ? ",\n" : "") + std::string("{\"") + std::to_string(n) + "\":{\"question\":{\"en\":\"q\"}" + fields +
                ",\"answers\":{\"x\":{}}}}";
    }
    bank += "]";
    QuestionsStorage::SetAllQuestions(Balance::Parse(bank));

    // One sequence of days: the state before each draw, and now and then a card taken as a follow-up.
    struct Day {
        StoryState state;
        int followUp;
    };
    std::vector<Day> days;
    StoryState state;
    std::array<int, 5> values{8, 8, 8, 8, 8};
    for (int day = 0; day < 50; ++day) {
        if (random() % 3 == 0) {
            std::vector<std::string> set;
            for (const char* mark : marks)
                if (random() % 2)
                    set.push_back(mark);
            state.SetMarks(set);
        }
        values[random() % 5] = static_cast<int>(random() % 20);
        state.indicators = values;
        days.push_back({state, random() % 6 == 0 ? static_cast<int>(30 + random() % 60) : -1});
    }

    const auto play = [&](bool indexed) {
        CORE::Pseudorandom::ResetCounter();
        PlayerData::SetExcludedQuestions({});
        if (indexed)
            QuestionsStorage::SetQuestions(std::nullopt); // built from the bank: the kept drawable cards
        else
            QuestionsStorage::SetQuestions(Balance::Parse(bank)); // a map of its own: every card looked at anew
        std::vector<int> drawn;
        for (const Day& day : days) {
            if (day.followUp >= 0)
                QuestionsStorage::TakeFromPool(day.followUp);
            drawn.push_back(QuestionsStorage::GetRandomQuestion(day.state).first);
            EXPECT_TRUE(QuestionsStorage::GetQuestion(drawn.back())->Story() == nullptr ||
                        QuestionsStorage::GetQuestion(drawn.back())->Story()->DrawableIn(day.state))
                << "card " << drawn.back() << " drawn against its conditions";
        }
        return drawn;
    };
    const auto indexed = play(true);
    const auto full = play(false);
    EXPECT_EQ(indexed, full);
}
