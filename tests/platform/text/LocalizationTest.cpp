/*
 * Checks the localization service: how it picks and remembers a language, translates terms,
 * upper-cases text, formats counts and copes with faulty tables. Tests share the static state of
 * Localization and Paths and the environment, so the LocalizationTest fixture gives each one a
 * temporary data folder and table and puts everything back. Reload drops what is in memory; the
 * table and the language are read by the next call that needs them, which is why tests write
 * files, call Reload, start a CapturingLogSink and only then ask something.
 * ShippedLocalizationTable runs the service on the real table instead.
 */
#include "platform/text/Localization.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDataDir.h"

#include "platform/services/Log.h"
#include "platform/services/Paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <utility>

using Engine::CapturingLogSink;
using Engine::Localization;
using Engine::LogLevel;
namespace Paths = Engine::Paths;

namespace {

// Replaces any earlier contents and makes missing parent folders. The stream is a temporary, so
// the file is flushed and closed before the service can read it; binary mode keeps line ends such
// as \r\n as given.
void WriteFile(const std::filesystem::path& file, std::string_view text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a comparison with the expected bytes
// fails instead of throwing.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Each row drives one path of the lookup: start has six languages, englishonly needs the English
// fallback, blankrussian shows that an empty text counts as none, and noenglish leaves only the
// key outside Russian.
constexpr std::string_view TestTable = R"({
  "start": {"EN": "Start", "RU": "Начать", "DE": "Starten", "ES": "Empezar", "PT_BR": "Começar", "FR": "Commencer"},
  "englishonly": {"EN": "Only English"},
  "blankrussian": {"EN": "Blank Russian", "RU": ""},
  "noenglish": {"RU": "Только русский"}
})";

// A system locale of English, the test's own assets and data folders, and a service that has read
// nothing yet; everything is put back afterwards.
class LocalizationTest : public ::testing::Test {
protected:
    // The three variables can outrank LANG, so they are cleared before LANG is set. The assets
    // folder lies inside dataDir, and Reload comes last so that the next call sees the new paths,
    // table and environment.
    LocalizationTest()
    {
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            environment.Unset(variable);
        environment.Set("LANG", "en_US.UTF-8");
        Paths::SetAssetsDir(assets());
        WriteTable(TestTable);
        Localization::Reload();
    }
    // Runs before the members are destroyed, so the temporary folder and environment are still in
    // place here. Reload makes the service forget the test's table and language, and whoever asks
    // next reads from the restored folders.
    ~LocalizationTest() override
    {
        Localization::Reload();
        Paths::SetAssetsDir(savedAssets);
        Paths::SetDataDir(savedDataDir);
    }

    std::filesystem::path assets() const { return dataDir.Path() / "assets"; }
    std::filesystem::path rememberedFile() const { return dataDir.Path() / "language"; }
    void WriteTable(std::string_view text) const { WriteFile(assets() / "resources" / "localization.json", text); }

    // Members are built in this order: both saved paths must come before dataDir, which moves the
    // data folder as it is constructed and would otherwise be saved as the original.
    const std::filesystem::path savedAssets = Paths::AssetsDir();
    const std::filesystem::path savedDataDir = Paths::DataDir();
    TestSupport::TempDataDir dataDir;
    TestSupport::ScopedEnvironment environment;
    CapturingLogSink quiet; // lines no test looks at stay off stderr
};

TEST_F(LocalizationTest, TranslatesInTheCurrentLanguageAndFallsBackToEnglish)
{
    const struct {
        const char* language;
        const char* term;
        const char* expected;
    } cases[] = {
        {"EN", "start", "Start"},           {"RU", "start", "Начать"},
        {"PT_BR", "start", "Começar"},      {"FR", "start", "Commencer"},
        {"DE", "englishonly", "Only English"}, {"RU", "blankrussian", "Blank Russian"},
        {"RU", "noenglish", "Только русский"}, {"EN", "noenglish", "noenglish"},
        {"DE", "noenglish", "noenglish"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.term);
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        EXPECT_EQ(Localization::CurrentLanguage(), c.language);
        EXPECT_EQ(Localization::Translate(c.term), c.expected);
        // True for noenglish in English too: a term counts as known once its row is usable, even
        // when only the key can be shown.
        EXPECT_TRUE(Localization::HasTerm(c.term));
    }
}

TEST_F(LocalizationTest, EachMissIsLoggedOncePerTermAndLanguage)
{
    CapturingLogSink log;
    ASSERT_TRUE(Localization::SetLanguage("DE"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Localization::Translate("englishonly"), "Only English");
        EXPECT_EQ(Localization::Translate("nosuchterm"), "nosuchterm");
        EXPECT_EQ(Localization::Translate("noenglish"), "noenglish");
        EXPECT_EQ(Localization::Translate("start"), "Starten");
    }
    // The same unknown term is reported again once the language has changed, which makes the
    // fourth line.
    ASSERT_TRUE(Localization::SetLanguage("ES"));
    EXPECT_EQ(Localization::Translate("nosuchterm"), "nosuchterm");
    EXPECT_EQ(Localization::Translate("nosuchterm"), "nosuchterm");
    EXPECT_FALSE(Localization::HasTerm("nosuchterm"));

    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "Localization: the term \"englishonly\" has no DE text; the English one is shown",
                  "Localization: unknown term \"nosuchterm\" (language DE); its key is shown",
                  "Localization: the term \"noenglish\" has neither DE nor EN text; its key is shown",
                  "Localization: unknown term \"nosuchterm\" (language ES); its key is shown",
              }));
}

TEST_F(LocalizationTest, ChosenLanguageIsRememberedAcrossARestart)
{
    ASSERT_TRUE(Localization::SetLanguage("FR"));
    EXPECT_EQ(ReadFile(rememberedFile()), "FR\n");
    EXPECT_FALSE(std::filesystem::exists(rememberedFile().string() + ".tmp"));

    // A system language of its own must not override the player's choice on the next launch.
    environment.Set("LANG", "ru_RU.UTF-8");
    // Acts as the restart: with the memory dropped, only the file can bring French back.
    Localization::Reload();
    EXPECT_EQ(Localization::CurrentLanguage(), "FR");
    EXPECT_EQ(Localization::Translate("start"), "Commencer");

    ASSERT_TRUE(Localization::SetLanguage("PT_BR"));
    Localization::Reload();
    EXPECT_EQ(Localization::CurrentLanguage(), "PT_BR");
}

TEST_F(LocalizationTest, FirstLaunchTakesTheSystemLanguageWithoutRememberingIt)
{
    // The region is ignored, so pt_PT gives PT_BR and de_AT gives DE. Ukrainian and Belarusian
    // lead to RU, and a language the service does not offer, such as Dutch, to EN. LANGUAGE
    // outranks LANG and its first entry decides: en_GB:de beats de_DE and gives EN.
    const struct {
        const char* language; // LANGUAGE, nullptr for unset
        const char* lang;     // LANG, nullptr for unset
        const char* expected;
    } cases[] = {
        {nullptr, "uk_UA.UTF-8", "RU"}, {nullptr, "be_BY.UTF-8", "RU"}, {nullptr, "ru_RU.UTF-8", "RU"},
        {nullptr, "de_AT.UTF-8", "DE"}, {nullptr, "fr_CA.UTF-8", "FR"}, {nullptr, "es_MX.UTF-8", "ES"},
        {nullptr, "pt_PT.UTF-8", "PT_BR"}, {nullptr, "pt_BR.UTF-8", "PT_BR"}, {nullptr, "it_IT.UTF-8", "IT"},
        {nullptr, "ja_JP.UTF-8", "JA"}, {nullptr, "pl_PL.UTF-8", "PL"}, {nullptr, "ar_SA.UTF-8", "AR"},
        {nullptr, "nl_NL.UTF-8", "EN"}, {nullptr, "C", "EN"}, {nullptr, nullptr, "EN"},
        {"uk:en", "en_US.UTF-8", "RU"}, {"en_GB:de", "de_DE.UTF-8", "EN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + (c.lang ? c.lang : "-"));
        environment.Set("LANGUAGE", c.language);
        environment.Set("LANG", c.lang);
        Localization::Reload();
        EXPECT_EQ(Localization::CurrentLanguage(), c.expected);
        // A file left here would also decide every later case, as a remembered language comes
        // before the system's.
        EXPECT_FALSE(std::filesystem::exists(rememberedFile()));
    }

    // Choosing the language the system gave still remembers it.
    environment.Set("LANGUAGE", nullptr);
    environment.Set("LANG", "uk_UA.UTF-8");
    Localization::Reload();
    ASSERT_TRUE(Localization::SetLanguage("RU"));
    // RU was already current, so the write must not depend on the language changing.
    EXPECT_EQ(ReadFile(rememberedFile()), "RU\n");
}

TEST_F(LocalizationTest, LanguageForSystemFollowsThePlayerRecordTable)
{
    using Engine::SystemLanguage;
    // Several system languages may share one code; Dutch and Unknown both end at EN instead of an
    // empty code.
    const std::pair<SystemLanguage, const char*> cases[] = {
        {SystemLanguage::Russian, "RU"}, {SystemLanguage::Ukrainian, "RU"},  {SystemLanguage::Belarusian, "RU"},
        {SystemLanguage::German, "DE"},  {SystemLanguage::French, "FR"},     {SystemLanguage::Spanish, "ES"},
        {SystemLanguage::Portuguese, "PT_BR"}, {SystemLanguage::English, "EN"}, {SystemLanguage::Polish, "PL"},
        {SystemLanguage::Italian, "IT"}, {SystemLanguage::Arabic, "AR"}, {SystemLanguage::Japanese, "JA"},
        {SystemLanguage::Dutch, "EN"},
        {SystemLanguage::Unknown, "EN"},
    };
    for (const auto& [system, expected] : cases)
        EXPECT_EQ(Localization::LanguageForSystem(system), expected) << static_cast<int>(system);
}

TEST_F(LocalizationTest, UnknownCodeIsLoggedAndKeepsTheLanguage)
{
    ASSERT_TRUE(Localization::SetLanguage("DE"));
    int raised = 0;
    // Subscribed after the switch to DE, so raised counts only what the rejected codes cause.
    Engine::ScopedConnection languageChanged = Localization::LanguageChanged().Subscribe([&](std::string_view, std::string_view) { ++raised; });

    CapturingLogSink log;
    // Codes must match exactly: neither case nor a trailing space is forgiven. Each of the five
    // adds its own warning.
    for (const char* code : {"ru", "pt_BR", "", "XX", "EN "})
        EXPECT_FALSE(Localization::SetLanguage(code)) << code;
    languageChanged.Disconnect();

    EXPECT_EQ(Localization::CurrentLanguage(), "DE");
    EXPECT_EQ(ReadFile(rememberedFile()), "DE\n");
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(log.Count("Localization: unknown language code \"ru\"; the language stays DE"), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 5u);
}

TEST_F(LocalizationTest, LanguageChangeRaisesTheNewAndPreviousLanguageOnce)
{
    std::vector<std::pair<std::string, std::string>> changes;
    std::vector<std::string> labels;
    Engine::ScopedConnection languageChanged = Localization::LanguageChanged().Subscribe([&](std::string_view language, std::string_view previous) {
        // The arguments are views, so they are copied into strings that outlast the call.
        changes.emplace_back(language, previous);
        // Translating inside the handler shows that the new language is already in force when the
        // event is raised: the first label is Russian, not English.
        labels.push_back(Localization::Translate("start"));
    });

    ASSERT_TRUE(Localization::SetLanguage("RU"));
    // Choosing the current language again succeeds but raises nothing; EN below is chosen after
    // Disconnect, so two changes are recorded out of four calls.
    ASSERT_TRUE(Localization::SetLanguage("RU"));
    ASSERT_TRUE(Localization::SetLanguage("ES"));
    languageChanged.Disconnect();
    ASSERT_TRUE(Localization::SetLanguage("EN"));

    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"RU", "EN"}, {"ES", "RU"}}));
    EXPECT_EQ(labels, (std::vector<std::string>{"Начать", "Empezar"}));
}

TEST_F(LocalizationTest, UnusableRememberedFileFallsBackToTheSystemLanguage)
{
    environment.Set("LANG", "de_DE.UTF-8");
    // An unknown code, an empty file, raw bytes, a code in the wrong case and an overlong text all
    // count as unusable.
    const std::string cases[] = {"XX\n", "", "\x01\xff garbage", "ru\n", std::string(200, 'R')};
    for (const auto& contents : cases) {
        SCOPED_TRACE(contents);
        WriteFile(rememberedFile(), contents);
        Localization::Reload();
        // Started after Reload and before CurrentLanguage, because the file is read, and the
        // warning logged, by the first question.
        CapturingLogSink log;
        EXPECT_EQ(Localization::CurrentLanguage(), "DE");
        ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
        EXPECT_NE(log.Texts(LogLevel::Warning)[0].find("is not a language code; the system language is used"),
                  std::string::npos);
    }

    // A fresh choice replaces the bad file.
    ASSERT_TRUE(Localization::SetLanguage("ES"));
    Localization::Reload();
    EXPECT_EQ(Localization::CurrentLanguage(), "ES");

    // Surrounding white space, as left by an editor, is fine.
    WriteFile(rememberedFile(), " FR \r\n");
    Localization::Reload();
    EXPECT_EQ(Localization::CurrentLanguage(), "FR");
}

TEST_F(LocalizationTest, LanguageThatCannotBeRememberedStillHoldsForThisRun)
{
    // A regular file where the data folder should be: nothing can be created below it.
    const auto blocked = dataDir.Path() / "blocked";
    // Making a folder below a regular file fails whatever the user's rights, so the test holds for
    // root as well.
    WriteFile(blocked, "not a folder");
    Paths::SetDataDir(blocked / "data");
    Localization::Reload();

    CapturingLogSink log;
    // Saving and switching are separate: a failed write is logged as an error, but the call
    // returns true and the language applies.
    EXPECT_TRUE(Localization::SetLanguage("RU"));
    EXPECT_EQ(Localization::CurrentLanguage(), "RU");
    EXPECT_EQ(Localization::Translate("start"), "Начать");
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this checks the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind("Localization: cannot remember the language RU in ", 0), 0u);

    // A folder in the way of the file itself.
    Paths::SetDataDir(dataDir.Path());
    std::filesystem::create_directories(rememberedFile());
    Localization::Reload();
    // Drops the error of the first half so that the counts below start from zero.
    log.Clear();
    EXPECT_EQ(Localization::CurrentLanguage(), "EN");
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(Localization::SetLanguage("DE"));
    EXPECT_EQ(Localization::CurrentLanguage(), "DE");
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(rememberedFile()));
}

TEST_F(LocalizationTest, UpperCasesByTheLanguageRules)
{
    // ß becomes two letters, so the result can be longer than the text. An invalid byte such as
    // \xff becomes U+FFFD, written EF BF BD in UTF-8. The literals around it are split because a
    // following b would be read as another hex digit of the escape.
    const struct {
        std::string text;
        const char* language;
        std::string expected;
    } cases[] = {
        {"straße", "DE", "STRASSE"},
        {"Militär", "DE", "MILITÄR"},
        {"привет", "RU", "ПРИВЕТ"},
        {"ёлка", "RU", "ЁЛКА"},
        {"ação", "PT_BR", "AÇÃO"},
        {"élève", "FR", "ÉLÈVE"},
        {"ejército", "ES", "EJÉRCITO"},
        {"finance 12!", "EN", "FINANCE 12!"},
        {"", "EN", ""},
        {"a\xff" "b", "EN", "A\xEF\xBF\xBD" "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Localization::ToUpper(c.text, c.language), c.expected);
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        EXPECT_EQ(Localization::ToUpper(c.text), c.expected);
    }
}

TEST_F(LocalizationTest, UpperCaseInAnUnknownLanguageUsesTheEnglishRulesAndLogsOnce)
{
    CapturingLogSink log;
    // ß and Cyrillic letters convert under the English rules as well, and the second call with XX
    // adds no line.
    EXPECT_EQ(Localization::ToUpper("straße", "XX"), "STRASSE");
    EXPECT_EQ(Localization::ToUpper("привет", "XX"), "ПРИВЕТ");
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{
                  "Localization: unknown language code \"XX\" for upper case; the English rules are used"});
}

TEST_F(LocalizationTest, UnreadableTableShowsKeysWithAnError)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"not JSON", "{\"start\": {\"EN\": \"Start\""},
        {"an array", "[{\"start\": {\"EN\": \"Start\"}}]"},
        {"bad UTF-8", "{\"start\": {\"EN\": \"St\xff\xfe\"}}"},
        {"missing", std::nullopt},
    };
    for (const auto& [name, contents] : cases) {
        SCOPED_TRACE(name);
        // Each round starts without a file, or the missing case would read the table of the round
        // before.
        std::filesystem::remove(assets() / "resources" / "localization.json");
        if (contents)
            WriteTable(*contents);
        Localization::Reload();
        CapturingLogSink log;
        // The first term asked for triggers the read, so the error falls into log, and the key
        // comes back as the text.
        EXPECT_EQ(Localization::Translate("start"), "start");
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        EXPECT_NE(log.Texts(LogLevel::Error)[0].find("every term shows its key"), std::string::npos);
    }
}

TEST_F(LocalizationTest, ACountTextThatIsNoMessageShowsThePlainNumberAndIsLoggedOnce)
{
    // The English text of broken lacks its last closing brace, while the Polish text of the same
    // row is well formed.
    WriteTable(R"({
      "broken": {"EN": "{0, plural, one {# day} other {# days}", "PL": "{0} dni"},
      "plain": {"EN": "Reward in {0} s"}
    })");
    Localization::Reload();
    ASSERT_TRUE(Localization::SetLanguage("EN"));
    CapturingLogSink log;
    EXPECT_EQ(Localization::TranslateCount("broken", 3), "{0, plural, one {# day} other {# days}");
    // A second count for the same bad text comes back unformatted too and is not logged again.
    EXPECT_EQ(Localization::TranslateCount("broken", 4), "{0, plural, one {# day} other {# days}");
    EXPECT_EQ(Localization::TranslateCount("plain", 12), "Reward in 12 s");
    // The number is grouped by the rules of the language, hence the comma.
    EXPECT_EQ(Localization::TranslateCount("plain", 1234), "Reward in 1,234 s");
    ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Warning)[0].find("\"broken\" is not a valid count message"), std::string::npos);
    ASSERT_TRUE(Localization::SetLanguage("PL"));
    // Validity is judged per text and not per term, so Polish still formats.
    EXPECT_EQ(Localization::TranslateCount("broken", 5), "5 dni");
}

TEST_F(LocalizationTest, MalformedRowsAreSkippedWithAWarningAndTheRestWorks)
{
    // A fault costs no more than the part it touches: number loses its EN text but keeps DE, dutch
    // loses only NL, and twice takes its last row. NL also occurs in klingon but is reported once,
    // for the first row.
    WriteTable(R"({
      "start": {"EN": "Start", "DE": "Starten"},
      "plain": "Just a string",
      "list": ["EN", "List"],
      "": {"EN": "Empty term"},
      "number": {"EN": 12, "DE": "Zwölf"},
      "dutch": {"EN": "Dutch", "NL": "Nederlands"},
      "klingon": {"EN": "Klingon", "NL": "Klingon nederlands", "tlh": "tlhIngan"},
      "twice": {"EN": "First"},
      "twice": {"EN": "Second"}
    })");
    Localization::Reload();
    CapturingLogSink log;
    ASSERT_TRUE(Localization::SetLanguage("DE"));
    EXPECT_EQ(Localization::Translate("start"), "Starten");
    EXPECT_EQ(Localization::Translate("number"), "Zwölf");
    EXPECT_EQ(Localization::Translate("dutch"), "Dutch");
    EXPECT_EQ(Localization::Translate("twice"), "Second");
    EXPECT_FALSE(Localization::HasTerm("plain"));
    EXPECT_FALSE(Localization::HasTerm("list"));

    for (const char* line : {
             "Localization: the term \"twice\" has more than one row; the last one is used",
             "Localization: the row \"plain\" is not an object of texts by language; it is skipped",
             "Localization: the row \"list\" is not an object of texts by language; it is skipped",
             "Localization: a row of the table has an empty term; it is skipped",
             "Localization: the EN text of \"number\" is not a string; it is ignored",
             "Localization: the table has texts in the unknown language \"NL\" (first in \"dutch\"); they are ignored",
             "Localization: the table has texts in the unknown language \"tlh\" (first in \"klingon\"); they are ignored",
         })
        EXPECT_EQ(log.Count(line), 1u) << line;
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 0u);
}

TEST_F(LocalizationTest, MovedAssetsOrDataFolderIsReadAgain)
{
    ASSERT_TRUE(Localization::SetLanguage("DE"));
    EXPECT_EQ(Localization::Translate("start"), "Starten");

    TestSupport::TempDataDir other; // moves the data folder too
    WriteFile(other.Path() / "resources" / "localization.json", R"({"start": {"EN": "Go", "RU": "Вперёд"}})");
    WriteFile(other.Path() / "language", "RU\n");
    Paths::SetAssetsDir(other.Path());
    // No Reload here: the changed paths alone must make the service read the new table and the new
    // remembered language.
    EXPECT_EQ(Localization::CurrentLanguage(), "RU");
    EXPECT_EQ(Localization::Translate("start"), "Вперёд");
    Paths::SetAssetsDir(assets());
    Paths::SetDataDir(dataDir.Path());
}

// The shipped table, read both as plain JSON and through the service.
class ShippedLocalizationTable : public LocalizationTest {
protected:
    // The base constructor has already pointed the service at the test table, so the assets path
    // is set back and Reload repeated. The data folder stays the temporary one, which keeps these
    // tests from touching a real remembered language.
    ShippedLocalizationTable()
    {
        Paths::SetAssetsDir(savedAssets);
        Localization::Reload();
        const auto file = savedAssets / "resources" / "localization.json";
        // With exceptions off, a broken or missing file gives a discarded value, which the tests
        // meet as a failed check and not as a throw in the constructor.
        table = nlohmann::json::parse(ReadFile(file), nullptr, false);
    }
    nlohmann::json table;
};

TEST_F(ShippedLocalizationTable, HasEveryLanguageForEveryTerm)
{
    ASSERT_TRUE(table.is_object());
    ASSERT_FALSE(table.empty());
    for (const auto& [term, row] : table.items()) {
        SCOPED_TRACE(term);
        ASSERT_TRUE(row.is_object());
        // Equal size and every code found below together rule out a row with extra or misspelt
        // codes.
        EXPECT_EQ(row.size(), Localization::LanguageCodes.size());
        for (auto code : Localization::LanguageCodes) {
            const auto text = row.find(std::string(code));
            ASSERT_NE(text, row.end()) << code;
            ASSERT_TRUE(text->is_string()) << code;
            EXPECT_FALSE(text->get<std::string>().empty()) << code;
        }
    }
}

TEST_F(ShippedLocalizationTable, DayCountsTakeEachLanguagesPluralForm)
{
    // The counts sit where plural rules part: Russian 21 takes the form of 1 but 11 does not,
    // French treats 0 as singular where English does not, and Arabic writes 1 and 2 as words
    // without a digit.
    const struct {
        const char* language;
        long long count;
        const char* expected;
    } cases[] = {
        {"PL", 1, "1 dzień"},   {"PL", 2, "2 dni"},    {"PL", 5, "5 dni"},    {"PL", 22, "22 dni"},
        {"PL", 25, "25 dni"},   {"PL", 112, "112 dni"}, {"RU", 1, "1 день"},  {"RU", 3, "3 дня"},
        {"RU", 11, "11 дней"},  {"RU", 21, "21 день"}, {"EN", 1, "1 day"},   {"EN", 0, "0 days"},
        {"FR", 0, "0 jour"},    {"PT_BR", 0, "0 dias"}, {"AR", 1, "يوم واحد"}, {"AR", 2, "يومان"},
        {"AR", 7, "7 أيام"},    {"AR", 15, "15 يومًا"}, {"JA", 25, "25日間"}, {"IT", 1, "1 giorno"},
    };
    CapturingLogSink log;
    for (const auto& c : cases) {
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        EXPECT_EQ(Localization::TranslateCount("dayscount", c.count), c.expected) << c.language << " " << c.count;
    }
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{});
}

TEST_F(ShippedLocalizationTable, TranslatesEveryTermTheDialogsUseInEveryLanguageWithoutAWarning)
{
    const char* dialogTerms[] = {
        "info",   "warning",     "start",        "continue",   "finance",  "authority", "crime",
        "military", "science",   "gameover",     "dayspassed", "days",     "best",      "average",
        "submitrecord", "highscores", "entername", "sounds",   "music",    "vibro",     "on",
        "off",    "sharemessage_android",
    };
    CapturingLogSink log;
    for (auto code : Localization::LanguageCodes) {
        ASSERT_TRUE(Localization::SetLanguage(code));
        for (const char* term : dialogTerms) {
            SCOPED_TRACE(std::string(code) + " " + term);
            ASSERT_TRUE(table.contains(term));
            const auto text = Localization::Translate(term);
            // value() gives an empty string for an absent code, so a silent fallback to English
            // shows up as a difference.
            EXPECT_EQ(text, table.at(term).value(std::string(code), ""));
            if (std::string_view(term) == "sharemessage_android") {
                EXPECT_NE(text.find("{0}"), std::string::npos);
                EXPECT_NE(text.find("{1}"), std::string::npos);
            }
        }
    }
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{});
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{});
}

} // namespace

// The reading of odd tables, line for line and in order: rows met twice (the last one wins whole, even
// when one of the two is not an object), codes met twice in a row, nested values, warnings in the
// table's sorted order of terms and codes, and nothing but the error for a table that is not JSON
// to its end, however many odd rows came before the fault.
TEST_F(LocalizationTest, OddTablesAreReadWithTheseLinesAndTerms)
{
    struct Case {
        const char* name;
        const char* table;
        std::vector<std::string> lines;                     // every line of Translate's first call, in order
        std::vector<std::pair<const char*, const char*>> terms; // English texts; nullptr: not a term
        std::vector<std::pair<const char*, const char*>> german = {}; // German texts of terms
    };
    // In the first case b ends as its third row alone, so its German text falls back to B3, and c
    // is lost because its last row is an array. In the second, rows are examined in sorted order
    // (empty, w, x, y, z), which is why BB is reported for y although z stands first; names nested
    // inside a value, such as QQ, never become terms. In the last three nothing is usable, so the
    // single error replaces all warnings about rows and the asked term counts as unknown.
    const Case cases[] = {
        {"rows met twice",
         R"({"b": {"EN": "B1", "DE": "B1de"}, "a": "plain", "b": {"DE": "B2de"},
             "a": {"EN": "A2"}, "c": {"EN": "C1"}, "c": [1, 2], "b": {"EN": "B3"}})",
         {"Localization: the term \"b\" has more than one row; the last one is used",
          "Localization: the term \"a\" has more than one row; the last one is used",
          "Localization: the term \"c\" has more than one row; the last one is used",
          "Localization: the term \"b\" has more than one row; the last one is used",
          "Localization: the row \"c\" is not an object of texts by language; it is skipped",
          "Localization: the language is EN, from the system language"},
         {{"a", "A2"}, {"b", "B3"}, {"c", nullptr}},
         {{"b", "B3"}}},
        {"codes met twice and nested values",
         R"({"z": {"EN": 1, "EN": "Z", "XX": "x", "DE": {"EN": "deep", "QQ": [{"RR": 1}]}, "XX": 2, "AA": null, "BB": "z"},
             "y": {"EN": "Y", "FR": "first", "FR": true, "BB": "b"}, "": 3, "": {"EN": "blank"},
             "x": {}, "w": {"EN": [], "RU": "W"}})",
         {"Localization: the term \"\" has more than one row; the last one is used",
          "Localization: a row of the table has an empty term; it is skipped",
          "Localization: the EN text of \"w\" is not a string; it is ignored",
          "Localization: the table has texts in the unknown language \"BB\" (first in \"y\"); they are ignored",
          "Localization: the FR text of \"y\" is not a string; it is ignored",
          "Localization: the table has texts in the unknown language \"AA\" (first in \"z\"); they are ignored",
          "Localization: the DE text of \"z\" is not a string; it is ignored",
          "Localization: the table has texts in the unknown language \"XX\" (first in \"z\"); they are ignored",
          "Localization: the language is EN, from the system language"},
         {{"z", "Z"}, {"y", "Y"}, {"x", "x"}, {"w", "w"}, {"", nullptr}, {"EN", nullptr}, {"QQ", nullptr}},
         {{"z", "Z"}}},
        {"a fault after odd rows",
         R"({"a": "plain", "b": {"XX": "x"}, "a": {"EN": "A"}, "c": {"EN": "C"} "d": {}})",
         {"Localization: the table \"localization\" is not valid JSON ([json.exception.parse_error.101] parse error "
          "at line 1, column 71: syntax error while parsing object - unexpected string literal; expected '}'); "
          "every term shows its key",
          "Localization: the language is EN, from the system language",
          "Localization: unknown term \"a\" (language EN); its key is shown"},
         {{"a", nullptr}, {"c", nullptr}}},
        {"trailing text", R"({"a": {"EN": "A"}} {"b": {}})",
         {"Localization: the table \"localization\" is not valid JSON ([json.exception.parse_error.101] parse error "
          "at line 1, column 20: syntax error while parsing value - unexpected '{'; expected end of input); "
          "every term shows its key",
          "Localization: the language is EN, from the system language",
          "Localization: unknown term \"a\" (language EN); its key is shown"},
         {{"a", nullptr}}},
        {"not an object", R"(["a", {"a": {"EN": "A"}}, "a"])",
         {"Localization: the table \"localization\" is not a JSON object of terms; every term shows its key",
          "Localization: the language is EN, from the system language",
          "Localization: unknown term \"a\" (language EN); its key is shown"},
         {{"a", nullptr}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WriteTable(test.table);
        Localization::Reload();
        CapturingLogSink log;
        // The first term matters: its lookup triggers the read and, for an unusable table, adds
        // the final unknown term line.
        const std::string first = test.terms.front().first;
        (void)Localization::Translate(first);
        EXPECT_EQ(log.Texts(), test.lines);
        for (const auto& [term, english] : test.terms) {
            EXPECT_EQ(Localization::HasTerm(term), english != nullptr) << term;
            // Where the expected text equals the key, as for x and w, the row is a term without an
            // English text, and no lookup is made.
            if (english && std::string(english) != term) {
                EXPECT_EQ(Localization::Translate(term), english) << term;
            }
        }
        if (!test.german.empty()) {
            ASSERT_TRUE(Localization::SetLanguage("DE"));
            for (const auto& [term, text] : test.german)
                EXPECT_EQ(Localization::Translate(term), text) << term;
            // SetLanguage has just written DE to the file; left there, the next case would start
            // in German and not from the system language.
            std::filesystem::remove(rememberedFile());
        }
    }
}
