// The chronicle's data: rulers and their numbers, the ending a reign comes to, the stored reigns with
// their decisions and the fold past the kept ones, and achievements unlocked once.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/Achievement.h"
#include "data/Chronicle.h"
#include "data/Ending.h"
#include "data/PlayerData.h"
#include "data/Ruler.h"
#include "data/StoryState.h"
#include "platform/services/Paths.h"
#include "platform/text/Localization.h"
#include "support/DataStoreTest.h"

namespace {

using Strings = std::vector<std::string>;

// The marks are taken by value and moved in, so a test can write them as a braced list in the
// call; the rest of the story state stays as it is built by default.
StoryState MarkedStory(Strings marks)
{
    StoryState story;
    story.SetMarks(std::move(marks));
    return story;
}

class ChronicleData : public TestSupport::DataStoreTest {
protected:
    // The language is shared by the whole process and tests here change it. A fixture is built
    // anew for each test, so every test on it starts in English, which "Henry II" below depends
    // on.
    ChronicleData() { Engine::Localization::SetLanguage("EN"); }
    // A finished game as the controller counts it, then the chronicle's part of the same step.
    Chronicle::Ended EndReign(int days, IndicatorType indicator, Strings marks = {})
    {
        // The counts are raised before OnGameOver, so the reign that is ending is already in them
        // when the chronicle does its part: the first EndReign of a test runs it with one game
        // more than before.
        PlayerData::SetGamesCount(PlayerData::GamesCount() + 1);
        PlayerData::SetAllDaysCount(PlayerData::AllDaysCount() + days);
        // Only a longer reign raises the maximum. A fresh store reads 1 here, so a reign of 0 days
        // leaves 1, and reigns of 14 and then 4 days leave 14.
        PlayerData::SetMaxDaysPerGameCount(std::max(PlayerData::MaxDaysPerGameCount(), days));
        return Chronicle::OnGameOver(days, indicator, MarkedStory(std::move(marks)));
    }
};

} // namespace

TEST(Ruler, RegnalNumbersInRomanNumerals)
{
    // The cases take in the subtractive pairs (4, 9, 40, and 99 as XC and IX) and both sides of
    // the range: 1 to 3999 have numerals, while 0 and 4000 come out as plain digits.
    const std::pair<int, const char*> cases[] = {{1, "I"},     {2, "II"},   {4, "IV"},     {9, "IX"},       {14, "XIV"},
                                                 {40, "XL"},   {99, "XCIX"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"},
                                                 {0, "0"},     {4000, "4000"}};
    for (const auto& [number, roman] : cases)
        EXPECT_EQ(Ruler::Roman(number), roman) << number;
}

TEST_F(ChronicleData, TheSecondRulerOfANameIsTheSecondAndTheGermanNumberTakesAPoint)
{
    EXPECT_FALSE(Ruler::Current());
    // Next proposes a ruler without crowning one. Asked again before Crown it must give the same
    // answer, since the name shown to the player and the name crowned come from separate calls.
    const Ruler first = Ruler::Next();
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(Ruler::Next(), first) << "the start dialog and the crowning name the same ruler";
    Ruler::Crown(first);
    EXPECT_EQ(Ruler::Current(), first);
    EXPECT_NE(Ruler::Next().name, first.name) << "the next reign is not the same name at once";

    // These two are crowned by hand so that the history holds a Henry whichever name came first.
    // If the first ruler was already Henry I, this crowns the same number again and the next Henry
    // is still the second.
    Ruler::Crown({"ruler_henry", 1});
    Ruler::Crown({"ruler_matilda", 1});
    // Henry again: the second of the name.
    PlayerData::SetRulerName("ruler_matilda");
    int games = 0;
    // The name that Next proposes changes with the games count, so the count is stepped up until
    // Henry comes round. The limit of 500 ends the loop if he never does, and the assertion after
    // it then reports the failure.
    while (Ruler::Next().name != "ruler_henry" && games < 500)
        PlayerData::SetGamesCount(++games);
    ASSERT_EQ(Ruler::Next().name, "ruler_henry");
    EXPECT_EQ(Ruler::Next().number, 2);
    Ruler::Crown(Ruler::Next());
    EXPECT_EQ(Ruler::Current()->Title(), "Henry II");
    EXPECT_EQ(Ruler::HighestNumber(), 2);
    // The crowned ruler stays the same from here on; Title is put into words at each call in the
    // language set at that moment. German adds a point to the numeral, and Japanese writes the
    // number as a digit with a suffix.
    Engine::Localization::SetLanguage("DE");
    EXPECT_EQ(Ruler::Current()->Title(), "Heinrich II.");
    Engine::Localization::SetLanguage("RU");
    EXPECT_EQ(Ruler::Current()->Title(), "Генрих II");
    Engine::Localization::SetLanguage("JA");
    EXPECT_EQ(Ruler::Current()->Title(), "ヘンリー2世");
    // Tests without the fixture do not set a language at their start, so the shared one is put
    // back by hand.
    Engine::Localization::SetLanguage("EN");
}

TEST(Ending, EachReignComesToTheEndingOfItsIndicatorLengthAndMarks)
{
    struct Case {
        IndicatorType indicator;
        int days;
        Strings marks;
        const char* ending;
    };
    using enum IndicatorType;
    // Days on both sides of a limit stand next to each other: 11 and 12, 29 and 30. A mark with an
    // ending of its own goes before the length, so 60 days with hat_feud give finance_cheese_war,
    // not finance_long_decline. Where two marks are held, one ending still has to win: hat_feud
    // beats tamsin_minister, and fox_caught turns crime_fox_rules into crime_fox_avengers.
    const Case cases[] = {
        {Finance, 0, {}, "finance_empty_purse"},
        {Finance, 11, {}, "finance_empty_purse"},
        {Finance, 12, {}, "finance_debtors_crown"},
        {Finance, 29, {}, "finance_debtors_crown"},
        {Finance, 30, {}, "finance_long_decline"},
        {Finance, 3, {"hat_feud"}, "finance_cheese_war"},
        {Finance, 60, {"hat_feud", "tamsin_minister"}, "finance_cheese_war"},
        {Finance, 60, {"tamsin_minister"}, "finance_bread_for_all"},
        {Authority, 12, {"nephew_bishop"}, "authority_boy_bishop"},
        {Authority, 12, {"nephew_laughed_off"}, "authority_council_rules"},
        {Crime, 5, {"fox_hunted"}, "crime_fox_rules"},
        {Crime, 5, {"fox_hunted", "fox_caught"}, "crime_fox_avengers"},
        {Crime, 45, {}, "crime_outlaw_realm"},
        {Military, 20, {"hat_feud"}, "military_varn_marches"},
        {Military, 20, {"fox_hunted"}, "military_lost_in_woods"},
        {Science, 7, {"met_tamsin"}, "science_mines_over_schools"},
        {Science, 7, {"nephew_bishop", "met_tamsin"}, "science_burned_books"},
        {Science, 100000, {}, "science_forgotten_academy"},
    };
    for (const Case& c : cases) {
        // For asks about marks through a function, so the case's own list can answer and no story
        // state has to be built.
        const Ending& ending = Ending::For(c.indicator, c.days, [&](std::string_view mark) {
            return std::find(c.marks.begin(), c.marks.end(), mark) != c.marks.end();
        });
        EXPECT_EQ(ending.id, c.ending) << ToString(c.indicator) << " after " << c.days << " days";
    }
}

TEST(Ending, TwentyFiveEndingsEachWithItsTermsInEveryLanguageAndItsPicture)
{
    std::set<std::string> ids;
    for (const Ending& ending : Ending::All())
        EXPECT_TRUE(ids.insert(ending.id).second) << "twice: " << ending.id;
    // This is a lower limit, so new endings can be added without touching the test. It agrees with
    // the limit below: five indicators with at least five endings each make 25.
    EXPECT_GE(ids.size(), 25u);
    for (IndicatorType type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                               IndicatorType::Military, IndicatorType::Science}) {
        const auto endings = Ending::OfIndicator(type);
        EXPECT_GE(endings.size(), 5u) << ToString(type);
        // Whatever the length, a reign without marks has an ending of its own length.
        for (int days = 0; days < 200; ++days)
            EXPECT_TRUE(Ending::For(type, days, [](std::string_view) { return false; }).marks.empty());
    }
    // A term that comes back from Translate unchanged counts as missing, so a new ending needs its
    // title and its text in each language before this passes.
    for (const auto code : Engine::Localization::LanguageCodes) {
        ASSERT_TRUE(Engine::Localization::SetLanguage(code));
        for (const Ending& ending : Ending::All())
            for (const auto& term : {ending.TitleTerm(), ending.TextTerm()})
                EXPECT_NE(Engine::Localization::Translate(term), term) << code;
    }
    // The pictures are looked up as files in the assets directory, so an ending added without its
    // .png fails here by its id.
    for (const Ending& ending : Ending::All())
        EXPECT_TRUE(std::filesystem::exists(Engine::Paths::AssetsDir() / (ending.Sprite() + ".png"))) << ending.id;
    Engine::Localization::SetLanguage("EN");
}

TEST_F(ChronicleData, AReignIsKeptWithItsRulerEndingAndFirstThreeDecisions)
{
    Ruler::Crown({"ruler_anne", 1});
    Chronicle::StartReign();
    // Answers that set no mark are not decisions; only the first three that do are kept.
    const std::pair<int, bool> answers[] = {{10, false}, {11, true}, {12, true}, {13, false}, {14, true}, {15, true}};
    int day = 0;
    for (const auto& [card, setsMarks] : answers) {
        // The answer carries the day before it and the day after it, and a decision is kept under
        // the day before. Card 11 is the second answer, taking day 1 to day 2, and is kept as day
        // 1. Card 15 sets marks too but is the fourth to do so, and is dropped.
        Chronicle::Answer answer{card, 1, setsMarks, day, day + 1, false, {5, 5, 5, 5, 5}};
        Chronicle::OnAnswer(answer, StoryState{});
        ++day;
    }
    const Chronicle::Ended ended = EndReign(6, IndicatorType::Military);
    EXPECT_EQ(ended.ending, "military_army_of_none");
    EXPECT_TRUE(ended.isNew);

    // Decisions gather in PlayerData while the reign lasts and move into its stored record when it
    // ends, so they are looked for in the record and must be gone from PlayerData.
    const auto reigns = Chronicle::Reigns();
    ASSERT_EQ(reigns.size(), 1u);
    EXPECT_EQ(reigns[0].ruler, (Ruler{"ruler_anne", 1}));
    EXPECT_EQ(reigns[0].days, 6);
    EXPECT_EQ(reigns[0].ending, "military_army_of_none");
    EXPECT_EQ(reigns[0].decisions,
              (std::vector<Chronicle::Decision>{{1, 11, 1}, {2, 12, 1}, {4, 14, 1}}));
    EXPECT_TRUE(PlayerData::ReignDecisions().empty()) << "the next reign starts with none";
    EXPECT_EQ(Chronicle::EndingsFound(), Strings{"military_army_of_none"});

    // The same ending again is not new and is found once.
    EXPECT_FALSE(EndReign(3, IndicatorType::Military).isNew);
    EXPECT_EQ(Chronicle::EndingsFound(), Strings{"military_army_of_none"});
    // Reigns are a list and found endings a set: the second reign is stored although its ending
    // adds nothing.
    EXPECT_EQ(Chronicle::Reigns().size(), 2u);
}

TEST_F(ChronicleData, PastTheKeptReignsTheOldestFoldIntoTheTotals)
{
    Ruler::Crown({"ruler_peter", 1});
    // Three reigns more than are kept, and reign number i lasts i days, so the days alone tell
    // which ones were folded and in what order the others stand.
    const int reigns = static_cast<int>(Chronicle::KeptReigns) + 3;
    for (int i = 0; i < reigns; ++i)
        EndReign(i, IndicatorType::Science);
    const auto kept = Chronicle::Reigns();
    ASSERT_EQ(kept.size(), Chronicle::KeptReigns);
    EXPECT_EQ(kept.front().days, 3) << "reigns of 0, 1 and 2 days folded";
    EXPECT_EQ(kept.back().days, reigns - 1);
    const Chronicle::Folded folded = Chronicle::FoldedTotals();
    EXPECT_EQ(folded.reigns, 3);
    EXPECT_EQ(folded.days, 0 + 1 + 2);
    // Folding must not lose a reign: the kept ones and the folded ones together always make up the
    // games count.
    EXPECT_EQ(static_cast<int>(kept.size()) + folded.reigns, PlayerData::GamesCount());
}

TEST_F(ChronicleData, StoredReignsReadBackAndDamagedOnesAreLeftOutWithALine)
{
    // The stored form is one line parted by spaces: the ruler's name key, the regnal number, the
    // days and the ending, then each decision as day:card:option. Saved chronicles hold this form,
    // so a change to it would stop them being read.
    const Chronicle::Reign reign{{"ruler_eleanor", 12}, 41, "crime_gang_city", {{0, 102, 0}, {7, 122, 2}}};
    EXPECT_EQ(Chronicle::Encode(reign), "ruler_eleanor 12 41 crime_gang_city 0:102:0 7:122:2");
    EXPECT_EQ(Chronicle::Decode(Chronicle::Encode(reign)), reign);
    // One fault in each: nothing at all, fields cut short, a regnal number of 0, negative days, an
    // ending that does not exist, a decision with two of its three parts, and a word in place of a
    // number. Each makes the whole reign unreadable, not just the bad field.
    for (const char* bad : {"", "ruler_eleanor", "ruler_eleanor 0 4 crime_gang_city", "ruler_eleanor 1 -4 crime_gang_city",
                            "ruler_eleanor 1 4 no_such_ending", "ruler_eleanor 1 4 crime_gang_city 3:102",
                            "ruler_eleanor x 4 crime_gang_city"})
        EXPECT_FALSE(Chronicle::Decode(bad)) << '"' << bad << '"';

    // The damaged reign stands first, so finding the good one shows that reading goes on past it.
    PlayerData::SetChronicleReigns({"ruler_eleanor 1 4 no_such_ending", Chronicle::Encode(reign)});
    log.Clear();
    ASSERT_EQ(Chronicle::Reigns().size(), 1u);
    EXPECT_EQ(Chronicle::Reigns()[0], reign);
    EXPECT_TRUE(log.Contains("Chronicle: the stored reign \"ruler_eleanor 1 4 no_such_ending\" cannot be read; it is left out"));
}

TEST_F(ChronicleData, AchievementsUnlockOnceAtTheStepThatEarnsThem)
{
    Ruler::Crown({"ruler_louis", 1});
    // Each call is one answer that takes the reign to daysAfter. It is given as setting no marks;
    // the marks passed are those the story holds by then.
    const auto answer = [](int daysAfter, std::array<int, 5> values, int card = 5, Strings marks = {}) {
        Chronicle::Answer given{card, 0, false, daysAfter - 1, daysAfter, false, values};
        return Chronicle::OnAnswer(given, MarkedStory(std::move(marks)));
    };
    EXPECT_EQ(answer(9, {5, 5, 5, 5, 5}), Strings{});
    EXPECT_EQ(answer(10, {5, 5, 5, 5, 5}), Strings{"reign_10"});
    // One indicator at 1 is enough while the others stay at 5.
    EXPECT_EQ(answer(11, {5, 1, 5, 5, 5}), Strings{"knife_edge"});
    EXPECT_EQ(answer(12, {5, 1, 5, 5, 5}), Strings{}) << "unlocked once";
    // A chain needs both its last card and its mark: card 481 with nephew_bishop unlocks one, card
    // 316 without a mark does not.
    EXPECT_EQ(answer(13, {5, 5, 5, 5, 5}, 481, {"nephew_bishop"}), Strings{"chain_nephew"});
    EXPECT_EQ(answer(14, {5, 5, 5, 5, 5}, 316, {}), Strings{}) << "the hat's last card without its feud";

    EXPECT_EQ(EndReign(14, IndicatorType::Finance).unlocked, Strings{"reigns_1"});
    EXPECT_EQ(EndReign(4, IndicatorType::Finance).unlocked, Strings{"short_reign"});
    EXPECT_EQ(Chronicle::Unlocked(), (Strings{"reign_10", "knife_edge", "chain_nephew", "reigns_1", "short_reign"}));

    // Two reigns have ended, of 14 and 4 days: the longest is 14 and the sum 18. They lie on
    // either side of the 12-day limit, so they came to two different finance endings, which gives
    // 2 of 5 for both endings_5 and endings_finance.
    const Achievement::Facts totals = Chronicle::Totals();
    const auto progress = [&](const char* id) {
        const Achievement* achievement = Achievement::Find(id);
        const auto unlocked = Chronicle::Unlocked();
        const auto p = achievement->ProgressOf(totals, std::count(unlocked.begin(), unlocked.end(), id) > 0);
        return std::to_string(p.value) + "/" + std::to_string(p.target);
    };
    EXPECT_EQ(progress("reigns_10"), "2/10");
    EXPECT_EQ(progress("reign_25"), "14/25");
    EXPECT_EQ(progress("days_500"), "18/500");
    EXPECT_EQ(progress("endings_5"), "2/5");
    EXPECT_EQ(progress("endings_finance"), "2/5");
    // The longest reign is 14 days, but the value shown stops at the target.
    EXPECT_EQ(progress("reign_10"), "10/10");
    EXPECT_EQ(progress("chain_hat"), "0/1");
    EXPECT_EQ(progress("knife_edge"), "1/1");
}

TEST(Achievement, TwentyFourOrMoreEachWithItsNameAndDescriptionInEveryLanguage)
{
    // Ids have to be unique because Find and the stored list of unlocked achievements go by them.
    std::set<std::string> ids;
    for (const Achievement& achievement : Achievement::All())
        EXPECT_TRUE(ids.insert(achievement.id).second) << achievement.id;
    for (const auto code : Engine::Localization::LanguageCodes) {
        ASSERT_TRUE(Engine::Localization::SetLanguage(code));
        for (const Achievement& achievement : Achievement::All())
            for (const auto& term : {achievement.NameTerm(), achievement.TextTerm()})
                EXPECT_NE(Engine::Localization::Translate(term), term) << code;
    }
    EXPECT_GE(ids.size(), 24u);
    Engine::Localization::SetLanguage("EN");
}
