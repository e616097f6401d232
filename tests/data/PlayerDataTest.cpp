/*
 * Checks how the player's settings, counts and identity are stored and read back. The tests work
 * from two sides: PlayerData's typed getters and setters on one, the raw names and text of the
 * store on the other, so a wrong name or format cannot hide behind a getter and setter that agree
 * with each other. The fixture controls what comes from outside the store, namely the machine id
 * file and the locale variables, and can start a new launch in the middle of a test. Several
 * getters write as well as read, so the order of reads matters in places.
 */
#include "data/PlayerData.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <regex>

#include "hub/ActionController.h"
#include "platform/services/Device.h"
#include "support/ScopedEnvironment.h"
#include "support/DataStoreTest.h"

using Ints = std::vector<int>;

namespace {

class PlayerRecord : public TestSupport::DataStoreTest {
protected:
    // The machine id file is a setting of the whole process and points into this test's data
    // directory, so it is cleared for the tests that follow.
    ~PlayerRecord() override { Engine::Device::SetMachineIdFile({}); }

    void UseMachineId(const std::string& contents)
    {
        const auto file = dataDir.Path() / "machine-id";
        // The stream is a temporary, closed at the end of this statement, so the contents are on
        // disk before Device is told of the file.
        std::ofstream(file) << contents;
        Engine::Device::SetMachineIdFile(file);
    }
    void UseSystemLanguage(const char* locale)
    {
        // These three go before LANG when the message language is looked up, so one left over from
        // the machine running the tests would override the locale under test.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            environment.Unset(name);
        environment.Set("LANG", locale);
    }
    // A new launch: the store instance and the preferences are opened afresh.
    void Relaunch()
    {
        // Both are dropped, since a leftover of either could answer from memory and hide a value
        // that was never saved.
        Engine::World::Reset();
        Engine::Preferences::ResetDefault();
    }

    // Held by the fixture and not by UseSystemLanguage, as the changes have to last after that
    // function returns.
    TestSupport::ScopedEnvironment environment;
};

} // namespace

TEST_F(PlayerRecord, FreshInstallationReadsTheDefaults)
{
    EXPECT_FALSE(PlayerData::AcceptNewTerms());
    EXPECT_EQ(PlayerData::Name(), "Unknown");
    EXPECT_TRUE(PlayerData::IsSoundsOn());
    EXPECT_TRUE(PlayerData::IsMusicOn());
    EXPECT_TRUE(PlayerData::IsVibrationOn());
    EXPECT_EQ(PlayerData::AdShownCount(), 0);
    EXPECT_EQ(PlayerData::AdClickCount(), 0);
    EXPECT_EQ(PlayerData::GamesCount(), 0);
    // The default is -1, not 0, so that having no current question differs from question 0.
    EXPECT_EQ(PlayerData::CurrentQuestionID(), -1);
    EXPECT_EQ(PlayerData::DaysPerGameCount(), 0);
    EXPECT_EQ(PlayerData::MaxDaysPerGameCount(), 1);
    EXPECT_EQ(PlayerData::AllDaysCount(), 0);
    for (auto type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime, IndicatorType::Military,
                      IndicatorType::Science})
        EXPECT_EQ(PlayerData::GetIndicatorValue(type), 0);
    // A getter that falls back to its default must leave the store alone. For Localization this
    // matters most: a stored default would stop it from following the system language.
    for (const char* name : {"AcceptNewTerms", "Name", "IsSoundsOn", "IsMusicOn", "IsVibrationOn", "CurrentQuestionID",
                             "MaxDaysPerGameCount", "Localization"})
        EXPECT_FALSE(Store().ContainsKey(name)) << name << ": reading a default stores nothing";

    // This getter is the exception that writes on reading, which is why its name is missing from
    // the list above.
    EXPECT_EQ(PlayerData::ExcludedQuestions(), Ints{});
    EXPECT_EQ(PlainText("ExcludedQuestions"), "") << "this read stores the empty list";
}

TEST_F(PlayerRecord, FirstStartIsTrueOnceInTheInstallationsLifetime)
{
    // The read itself uses up the answer: it returns true and stores false. Code that needs the
    // answer twice has to keep it, as a second call already gets false.
    EXPECT_TRUE(PlayerData::FirstStart());
    EXPECT_EQ(PlainText("FirstStart"), "false");
    EXPECT_FALSE(PlayerData::FirstStart());
    Relaunch();
    EXPECT_FALSE(PlayerData::FirstStart());
}

TEST_F(PlayerRecord, EveryPropertyIsStoredUnderItsOwnName)
{
    PlayerData::SetAcceptNewTerms(true);
    PlayerData::SetName("Ann");
    PlayerData::SetIsVibrationOn(false);
    PlayerData::SetAdShownCount(3);
    PlayerData::SetAdClickCount(4);
    PlayerData::SetLocalization(LocalizationType::FR);
    PlayerData::SetGamesCount(5);
    PlayerData::SetCurrentQuestionID(17);
    PlayerData::SetDaysPerGameCount(6);
    PlayerData::SetMaxDaysPerGameCount(7);
    PlayerData::SetAllDaysCount(8);
    // The five indicators get five different values, so two names swapped in PlayerData would show
    // up in the table below.
    PlayerData::SetFinanceCount(11);
    PlayerData::SetAuthorityCount(12);
    PlayerData::SetCrimeCount(13);
    PlayerData::SetMilitaryCount(14);
    PlayerData::SetScienceCount(15);
    PlayerData::SetExcludedQuestions({2, 4});
    PlayerData::SetFirstStart(true);

    // These names and text forms are what existing saves contain; renaming one would make the
    // saved value read as its default. Localization is stored as its number, so FR appears as 5.
    const std::pair<const char*, const char*> stored[] = {
        {"AcceptNewTerms", "true"}, {"Name", "Ann"},           {"IsVibrationOn", "false"}, {"AdShownCount", "3"},
        {"AdClickCount", "4"},      {"Localization", "5"},     {"GamesCount", "5"},        {"CurrentQuestionID", "17"},
        {"DaysPerGameCount", "6"},  {"MaxDaysPerGameCount", "7"}, {"AllDaysCount", "8"},   {"FinanceCount", "11"},
        {"AuthorityCount", "12"},   {"CrimeCount", "13"},      {"MilitaryCount", "14"},    {"ScienceCount", "15"},
        {"ExcludedQuestions", "2,4"}, {"FirstStart", "true"},
    };
    for (const auto& [name, text] : stored)
        EXPECT_EQ(PlainText(name), text) << name;

    Relaunch();
    EXPECT_TRUE(PlayerData::AcceptNewTerms());
    EXPECT_EQ(PlayerData::Name(), "Ann");
    EXPECT_FALSE(PlayerData::IsVibrationOn());
    EXPECT_EQ(PlayerData::Localization(), LocalizationType::FR);
    EXPECT_EQ(PlayerData::CurrentQuestionID(), 17);
    EXPECT_EQ(PlayerData::MaxDaysPerGameCount(), 7);
    EXPECT_EQ(PlayerData::ExcludedQuestions(), (Ints{2, 4}));
    // FirstStart was set to true by hand above, so it reads true once more even after a relaunch.
    EXPECT_TRUE(PlayerData::FirstStart());
}

TEST_F(PlayerRecord, IndicatorValuesByType)
{
    PlayerData::SetIndicatorValue(IndicatorType::Finance, 1);
    PlayerData::SetIndicatorValue(IndicatorType::Authority, 2);
    PlayerData::SetIndicatorValue(IndicatorType::Crime, 3);
    PlayerData::SetIndicatorValue(IndicatorType::Military, 4);
    PlayerData::SetIndicatorValue(IndicatorType::Science, 5);
    // 5 lies outside the five indicators. Setting it must be ignored, so the 99 may not turn up in
    // any of the counts below, and reading it gives 0.
    PlayerData::SetIndicatorValue(static_cast<IndicatorType>(5), 99);
    EXPECT_EQ(PlayerData::FinanceCount(), 1);
    EXPECT_EQ(PlayerData::AuthorityCount(), 2);
    EXPECT_EQ(PlayerData::CrimeCount(), 3);
    EXPECT_EQ(PlayerData::MilitaryCount(), 4);
    EXPECT_EQ(PlayerData::ScienceCount(), 5);
    EXPECT_EQ(PlayerData::GetIndicatorValue(IndicatorType::Crime), 3) << "no change of sign here";
    EXPECT_EQ(PlayerData::GetIndicatorValue(static_cast<IndicatorType>(5)), 0);
}

TEST_F(PlayerRecord, UserIdIsTheDeviceIdentifierAndStaysAcrossLaunches)
{
    UseMachineId("0123456789abcdef0123456789abcdef");
    const auto expected = Engine::Device::UniqueIdentifier();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(PlayerData::UserId(), expected);
    // The machine id changes after the first read. If the id were worked out afresh each time, the
    // next read would differ; the first read has stored it, and the stored one wins.
    UseMachineId("fedcba9876543210fedcba9876543210");
    EXPECT_EQ(PlayerData::UserId(), expected) << "later reads return the stored value";
    Relaunch();
    EXPECT_EQ(PlayerData::UserId(), expected);
}

TEST_F(PlayerRecord, UserIdIsAGuidWhenTheDeviceReportsNone)
{
    Engine::Device::SetMachineIdFile(dataDir.Path() / "missing");
    const auto id = PlayerData::UserId();
    // The id is made up on the spot and cannot be known beforehand, so only its shape is checked:
    // lower-case hex digits in groups of 8, 4, 4, 4 and 12. The equal reads after it, one past a
    // relaunch, show that it was stored.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"))) << id;
    EXPECT_EQ(PlayerData::UserId(), id);
    Relaunch();
    EXPECT_EQ(PlayerData::UserId(), id);
}

TEST_F(PlayerRecord, LocalizationFollowsTheSystemLanguageUntilOneIsStored)
{
    // The language part decides and the region does not: de_AT gives DE, and pt_PT gives PT_BR
    // just as pt_BR does. Ukrainian and Belarusian give RU, and a language without a translation,
    // or the plain C locale, falls back to EN.
    const std::pair<const char*, LocalizationType> cases[] = {
        {"uk_UA.UTF-8", LocalizationType::RU}, {"ru_RU.UTF-8", LocalizationType::RU}, {"be_BY", LocalizationType::RU},
        {"de_AT.UTF-8", LocalizationType::DE}, {"fr_CA", LocalizationType::FR},      {"es_MX", LocalizationType::ES},
        {"pt_PT.UTF-8", LocalizationType::PT_BR}, {"pt_BR", LocalizationType::PT_BR}, {"it_IT", LocalizationType::IT},
        {"ja_JP", LocalizationType::JA},       {"pl_PL.UTF-8", LocalizationType::PL}, {"ar_EG", LocalizationType::AR},
        {"nl_NL", LocalizationType::EN},       {"C", LocalizationType::EN},
    };
    for (const auto& [locale, expected] : cases) {
        // No relaunch is needed between cases, because the language is worked out again at each
        // read while none is stored.
        UseSystemLanguage(locale);
        EXPECT_EQ(PlayerData::Localization(), expected) << locale;
    }
    EXPECT_FALSE(Store().ContainsKey("Localization")) << "a derived language is not stored";

    // The system language set here would give RU, so reading ES shows that the stored choice wins.
    UseSystemLanguage("uk_UA.UTF-8");
    PlayerData::SetLocalization(LocalizationType::ES);
    EXPECT_EQ(PlayerData::Localization(), LocalizationType::ES);
    // Written past the setter, as a damaged save might hold it. The getter does not correct it, so
    // callers must cope with a value that names no language.
    Store().SetInt("Localization", 42);
    EXPECT_EQ(static_cast<int>(PlayerData::Localization()), 42) << "a value outside the languages reads back as is";
}

TEST_F(PlayerRecord, SoundAndMusicSettersStoreThenRaiseTheirEvents)
{
    // Each handler notes the raw stored text at the moment it is called. Were the event raised
    // before the store was written, the note would show the old value, and a listener that reads
    // PlayerData would act on it.
    std::vector<std::string> heard;
    Engine::ScopedConnections listening;
    listening += ActionController::ChangeMusicState.Subscribe([&](bool isOn) {
        heard.push_back(std::string("music ") + (isOn ? "on" : "off") + ", stored " + PlainText("IsMusicOn"));
    });
    listening += ActionController::ChangeSoundsState.Subscribe([&](bool isOn) {
        heard.push_back(std::string("sounds ") + (isOn ? "on" : "off") + ", stored " + PlainText("IsSoundsOn"));
    });
    PlayerData::SetIsMusicOn(false);
    PlayerData::SetIsSoundsOn(false);
    PlayerData::SetIsSoundsOn(true);
    // The events belong to the whole process and the handlers hold references to this test's
    // locals, so they must not stay subscribed after it ends.
    listening.DisconnectAll();
    EXPECT_EQ(heard, (std::vector<std::string>{"music off, stored false", "sounds off, stored false",
                                               "sounds on, stored true"}));
    EXPECT_FALSE(PlayerData::IsMusicOn());
    EXPECT_TRUE(PlayerData::IsSoundsOn());
}

TEST_F(PlayerRecord, AddExcludedQuestionAppends)
{
    PlayerData::AddExcludedQuestion(12);
    // The first number goes in without a comma before it; later ones follow in the order they were
    // added.
    EXPECT_EQ(PlainText("ExcludedQuestions"), "12");
    PlayerData::AddExcludedQuestion(40);
    EXPECT_EQ(PlainText("ExcludedQuestions"), "12,40");
    EXPECT_EQ(PlayerData::ExcludedQuestions(), (Ints{12, 40}));
}

// A count the game could not have written reads as its default with one warning naming the value, and
// the default is stored so the next read is quiet; the largest plausible values are kept.
TEST_F(PlayerRecord, DayCountsBeyondTheLongestReignAreResetWithAWarning)
{
    // Each row gives the games played, the raw value stored, the value the getter must return, and
    // the getter. A single reign is limited by LongestReign, the sum of all days by that times the
    // games: with 3 games, 3 * LongestReign is kept and one more resets to 0. With INT_MAX games
    // the product does not fit an int, yet the stored INT_MAX must be kept, so the limit has to be
    // worked out in a wider type.
    const struct {
        const char* name;
        int games;
        int stored;
        int read;
        int (*get)();
    } cases[] = {
        {"DaysPerGameCount", 0, PlayerData::LongestReign, PlayerData::LongestReign, &PlayerData::DaysPerGameCount},
        {"DaysPerGameCount", 0, PlayerData::LongestReign + 1, 0, &PlayerData::DaysPerGameCount},
        {"DaysPerGameCount", 0, INT_MAX, 0, &PlayerData::DaysPerGameCount},
        {"MaxDaysPerGameCount", 3, PlayerData::LongestReign, PlayerData::LongestReign, &PlayerData::MaxDaysPerGameCount},
        {"MaxDaysPerGameCount", 3, INT_MAX, 1, &PlayerData::MaxDaysPerGameCount},
        {"AllDaysCount", 3, 3 * PlayerData::LongestReign, 3 * PlayerData::LongestReign, &PlayerData::AllDaysCount},
        {"AllDaysCount", 3, 3 * PlayerData::LongestReign + 1, 0, &PlayerData::AllDaysCount},
        {"AllDaysCount", INT_MAX, INT_MAX, INT_MAX, &PlayerData::AllDaysCount},
        {"AllDaysCount", 0, INT_MAX, 0, &PlayerData::AllDaysCount},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.name) + " " + std::to_string(testCase.stored) + " after " +
                     std::to_string(testCase.games) + " games");
        // Both values are written raw, past the setters, and the games count has to be in place
        // before the read because the limit for AllDaysCount depends on it.
        Store().SetInt("GamesCount", testCase.games);
        Store().SetInt(testCase.name, testCase.stored);
        // Clearing here makes the warnings counted below those of this one read.
        log.Clear();
        EXPECT_EQ(testCase.get(), testCase.read);
        const bool reset = testCase.read != testCase.stored;
        // An assertion and not an expectation, since the first warning is indexed right after it.
        ASSERT_EQ(log.Texts(Engine::LogLevel::Warning).size(), reset ? 1u : 0u);
        if (reset) {
            EXPECT_NE(log.Texts(Engine::LogLevel::Warning)[0].find("the stored " + std::string(testCase.name) + " " +
                                                                     std::to_string(testCase.stored) + " in "),
                      std::string::npos)
                << log.Texts(Engine::LogLevel::Warning)[0];
            EXPECT_EQ(Store().GetInt(testCase.name), testCase.read) << "the default is stored";
        }
    }
}

TEST_F(PlayerRecord, AnAnsweredMarkBeyondTheLongestReignIsRemoved)
{
    PlayerData::SetAnswered({4, PlayerData::LongestReign});
    EXPECT_EQ(PlayerData::Answered(), (AnsweredQuestion{4, PlayerData::LongestReign}));
    // LongestReign itself is still accepted and one day more is not. The mark has no default to
    // fall back on, so its name is removed from the store, and the good mark set before does not
    // come back.
    PlayerData::SetAnswered({4, PlayerData::LongestReign + 1});
    EXPECT_EQ(PlayerData::Answered(), std::nullopt);
    EXPECT_FALSE(Store().ContainsKey("AnsweredQuestion"));
}
