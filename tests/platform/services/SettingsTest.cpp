/*
 * Checks how a setting is found across three sources, each overriding the one before: the shipped
 * file in the assets directory, the user's file in the data directory, and the environment. The
 * fixture keeps both directories inside one temporary folder; tests write JSON there, reload, and
 * compare lookups with the expected source. Captured log lines show which problems are reported
 * and that values are not. The last test does without the fixture and reads the shipped defaults
 * from the assets directory in force.
 */
#include "platform/services/Settings.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDataDir.h"

#include "platform/services/Log.h"
#include "platform/services/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

using Engine::CapturingLogSink;
using Engine::LogLevel;
using Engine::Settings;

namespace {

// Parent folders are created first because a file stream does not create them. Binary mode keeps
// the bytes as given, and the temporary stream closes at the end of its statement, so the text is
// written out before a reload looks for it.
void WriteFile(const std::filesystem::path& file, std::string_view text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Matches part of a line at whatever level, so a value buried in a longer message is found too.
bool AnyLineContains(const CapturingLogSink& log, std::string_view text)
{
    const auto& lines = log.Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Engine::LogLine& line) { return line.text.find(text) != std::string::npos; });
}

// A data directory and an assets directory of the test's own, and a clean QUORVANE_ environment
// for the names the tests use.
class SettingsTest : public ::testing::Test {
protected:
    // Members are built in the order declared, so the old assets directory is saved first, and the
    // temporary folder and the environment guard exist by the time the body uses them.
    SettingsTest() : savedAssets(Engine::Paths::AssetsDir())
    {
        Engine::Paths::SetAssetsDir(assets());
        for (const char* name : {"QUORVANE_SHIPPED_ONLY", "QUORVANE_IN_DATA_DIR", "QUORVANE_IN_ENVIRONMENT",
                                 "QUORVANE_MISSING_NAME"})
            environment.Unset(name);
    }
    ~SettingsTest() override
    {
        Engine::Paths::SetAssetsDir(savedAssets);
        // Without this, values read from the test's shipped file could still be served after the
        // assets directory is put back.
        Settings::Reload();
    }

    std::filesystem::path assets() const { return dataDir.Path() / "assets"; }
    std::filesystem::path shippedFile() const { return assets() / "settings.json"; }
    std::filesystem::path userFile() const { return dataDir.Path() / "settings.json"; }

    std::filesystem::path savedAssets;
    TestSupport::TempDataDir dataDir;
    TestSupport::ScopedEnvironment environment;
};

TEST_F(SettingsTest, LaterSourcesOverrideEarlierOnesAndNoValueIsLogged)
{
    // ShippedOnly has one source, InDataDir two and InEnvironment three. Each value's prefix names
    // its source, so a wrong answer shows where it came from.
    WriteFile(shippedFile(), R"({"ShippedOnly": "shipped-1a7c", "InDataDir": "shipped-2b8d", "InEnvironment": "shipped-3c9e"})");
    WriteFile(userFile(), R"({"InDataDir": "user-4d0f", "InEnvironment": "user-5e1a"})");
    environment.Set("QUORVANE_IN_ENVIRONMENT", "env-6f2b");
    // In place before the reload so that messages logged while the files load are captured too.
    CapturingLogSink log;
    Settings::Reload();

    EXPECT_EQ(Settings::Get("ShippedOnly"), "shipped-1a7c");
    EXPECT_EQ(Settings::Get("InDataDir"), "user-4d0f");
    EXPECT_EQ(Settings::Get("InEnvironment"), "env-6f2b");
    EXPECT_TRUE(Settings::Has("ShippedOnly"));
    EXPECT_TRUE(Settings::Has("InEnvironment"));
    EXPECT_EQ(Settings::Get("MissingName"), "");

    // The three prefixes cover all six values written above. The log itself need not be empty,
    // since looking up MissingName warns.
    for (const char* value : {"shipped-", "user-", "env-"})
        EXPECT_FALSE(AnyLineContains(log, value)) << value;
}

TEST_F(SettingsTest, EnvironmentAloneProvidesASettingAndAnEmptyVariableCountsAsUnset)
{
    WriteFile(shippedFile(), R"({"InDataDir": "shipped"})");
    Settings::Reload();
    // Set after the reload with no other following, so the lookups must pick up variables without
    // one.
    environment.Set("QUORVANE_IN_ENVIRONMENT", "from-env");
    environment.Set("QUORVANE_IN_DATA_DIR", "");

    EXPECT_TRUE(Settings::Has("InEnvironment"));
    EXPECT_EQ(Settings::Get("InEnvironment"), "from-env");
    EXPECT_EQ(Settings::Get("InDataDir"), "shipped");
}

TEST_F(SettingsTest, MissingSettingIsEmptyWithOneWarningNamingIt)
{
    WriteFile(shippedFile(), R"({"ShippedOnly": "x"})");
    CapturingLogSink log;
    Settings::Reload();

    EXPECT_FALSE(Settings::Has("MissingName"));
    EXPECT_EQ(Settings::Get("MissingName"), "");
    // Asked twice on purpose: the two lookups together may add only one warning, and Has before
    // them none.
    EXPECT_EQ(Settings::Get("MissingName"), "");
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"Settings: MissingName is not set"});
}

TEST_F(SettingsTest, MalformedDataDirFileIsIgnoredWithAnErrorNamingIt)
{
    // In order: an object without its closing brace, an array, a bare string, an empty file, bytes
    // that are not UTF-8, and a complete object whose string holds an invalid UTF-8 sequence. The
    // array and the string are valid JSON, but a settings file must be an object.
    const char* malformed[] = {"{\"InDataDir\": \"user\"", "[\"InDataDir\", \"user\"]", "\"user\"", "", "\xff\xfe{}",
                               "{\"InDataDir\": \"\xc3\x28\"}"};
    WriteFile(shippedFile(), R"({"InDataDir": "shipped"})");
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        WriteFile(userFile(), text);
        // A new sink for each text, so that the single error counted below belongs to this text
        // alone.
        CapturingLogSink log;
        Settings::Reload();

        EXPECT_EQ(Settings::Get("InDataDir"), "shipped");
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(userFile().string()), std::string::npos) << errors[0];
    }
}

TEST_F(SettingsTest, NonStringEntryIsSkippedAndTheRestOfTheFileKept)
{
    WriteFile(shippedFile(), R"({"InDataDir": "shipped", "ShippedOnly": "shipped"})");
    // The number must not hide the shipped value of InDataDir, while ShippedOnly from the same
    // file still overrides.
    WriteFile(userFile(), R"({"InDataDir": 42, "ShippedOnly": "user"})");
    CapturingLogSink log;
    Settings::Reload();

    EXPECT_EQ(Settings::Get("InDataDir"), "shipped");
    EXPECT_EQ(Settings::Get("ShippedOnly"), "user");
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"Settings: InDataDir in " + userFile().string() + " is not a string; it is ignored"});
}

TEST_F(SettingsTest, FilesAreReadAgainOnReloadAndWhenTheDataDirectoryMoves)
{
    WriteFile(shippedFile(), R"({"InDataDir": "shipped"})");
    WriteFile(userFile(), R"({"InDataDir": "first"})");
    Settings::Reload();
    ASSERT_EQ(Settings::Get("InDataDir"), "first");

    WriteFile(userFile(), R"({"InDataDir": "second"})");
    EXPECT_EQ(Settings::Get("InDataDir"), "first") << "files are read once until a reload";
    Settings::Reload();
    EXPECT_EQ(Settings::Get("InDataDir"), "second");

    const auto movedDataDir = dataDir.Path() / "moved";
    WriteFile(movedDataDir / "settings.json", R"({"InDataDir": "moved"})");
    // No reload follows: the change of directory alone must cause the new read.
    Engine::Paths::SetDataDir(movedDataDir);
    EXPECT_EQ(Settings::Get("InDataDir"), "moved");
    Engine::Paths::SetDataDir(dataDir.Path());
}

// The shipped development defaults must have the forms their users rely on.
TEST(SettingsDefaults, ShippedFileHoldsEveryBuildSettingInItsForm)
{
    // A data directory of the test's own keeps a developer's settings.json from overriding the
    // shipped values under test.
    TestSupport::TempDataDir dataDir;
    TestSupport::ScopedEnvironment environment;
    // Wants the exact length and lower-case digits: "0a" passes for length 2, "0A" does not. The
    // cast is needed because isdigit is undefined for negative char values.
    auto isHex = [](const std::string& text, std::size_t length) {
        return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
                   return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
               });
    };
    const char* names[] = {"ApplicationIdentifier", "PreferenceCipherKey", "RecordsServerRoot", "SignatureSalt",
                           "StoreWebAddress",       "StoreAppLink",        "DeveloperPageId",   "AdSdkKey",
                           "AdUnitInterstitial",    "AdUnitRewarded",      "AdUnitBanner"};
    // Variables set on the machine would otherwise win over the file. EnvironmentName gives the
    // variable for a setting, as QUORVANE_IN_DATA_DIR stands for InDataDir above.
    for (const char* name : names)
        environment.Unset(Settings::EnvironmentName(name));
    CapturingLogSink log;
    Settings::Reload();

    // Has must also hold for RecordsServerRoot, whose value is empty: an empty entry in the file
    // counts as set, unlike an empty variable.
    for (const char* name : names)
        EXPECT_TRUE(Settings::Has(name)) << name;
    EXPECT_EQ(Settings::Get("ApplicationIdentifier"), "com.quorvane.game");
    const auto cipherKey = Settings::Get("PreferenceCipherKey");
    EXPECT_EQ(cipherKey.size(), 16u);
    // Accepts 0x21 to 0x7E, which is printable ASCII without the space.
    EXPECT_TRUE(std::all_of(cipherKey.begin(), cipherKey.end(), [](char c) { return c > 0x20 && c < 0x7F; }));
    // Empty: out of the box the game serves its records table from a records server of its own.
    EXPECT_EQ(Settings::Get("RecordsServerRoot"), "");
    for (const char* timeOut : {"HttpConnectTimeoutSeconds", "HttpTimeoutSeconds"})
        EXPECT_GT(std::stod(Settings::Get(timeOut)), 0.0) << timeOut;
    EXPECT_TRUE(isHex(Settings::Get("SignatureSalt"), 40));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text has this prefix.
    EXPECT_EQ(Settings::Get("StoreWebAddress").rfind("https://", 0), 0u);
    EXPECT_NE(Settings::Get("StoreWebAddress").back(), '/') << "paths starting with / are appended to it";
    EXPECT_EQ(Settings::Get("StoreAppLink").rfind("market://", 0), 0u);
    EXPECT_FALSE(Settings::Get("DeveloperPageId").empty());
    const auto sdkKey = Settings::Get("AdSdkKey");
    EXPECT_EQ(sdkKey.size(), 86u);
    EXPECT_TRUE(std::all_of(sdkKey.begin(), sdkKey.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }));
    for (const char* unit : {"AdUnitInterstitial", "AdUnitRewarded", "AdUnitBanner"})
        EXPECT_TRUE(isHex(Settings::Get(unit), 16)) << unit;
    // A missing setting would have logged a warning on lookup, so an empty log also confirms that
    // each name read above is present.
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
