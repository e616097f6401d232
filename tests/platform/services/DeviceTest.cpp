/*
 * Checks what the device layer tells the game about the machine: an anonymous identifier, the
 * system language and the desktop answers. The identifier tests write a machine id file, point
 * Device at it and compare the result with a hash computed here from the same parts. The language
 * tests set the locale variables or pass locale names directly. Device keeps its machine id file
 * and account in static state, so the fixture clears both after each test.
 */
#include "platform/services/Device.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDataDir.h"

#include "platform/services/Application.h"
#include "platform/services/Crypto.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

using Engine::CapturingLogSink;
using Engine::Device;
using Engine::LogLevel;
using Engine::SystemLanguage;

namespace {

constexpr const char* MachineId = "3f1c9a7e5b2d48e0a6c4f8b1d9e7a5c3";

// Gives each identifier test a machine id file of its own in a temporary folder, so the result
// does not depend on the real machine.
class DeviceIdentifierTest : public ::testing::Test {
protected:
    // A value inherited from the shell would change the package part of the hash.
    DeviceIdentifierTest() { environment.Unset("QUORVANE_APPLICATION_IDENTIFIER"); }
    ~DeviceIdentifierTest() override
    {
        // Both settings belong to Device and not to the fixture, so without this they would carry
        // over into the next test.
        Device::SetMachineIdFile({});
        Device::SetAccount({});
    }

    void UseMachineIdFile(std::string_view contents)
    {
        const auto file = dataDir.Path() / "machine-id";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Device is pointed at it.
        std::ofstream(file, std::ios::binary) << contents;
        Device::SetMachineIdFile(file);
    }

    TestSupport::TempDataDir dataDir;
    TestSupport::ScopedEnvironment environment;
};

TEST_F(DeviceIdentifierTest, IsTheHashOfTheTrimmedMachineIdThePackageAndTheAccount)
{
    // The hash input is the machine id, the package identifier, a colon and the user id, with
    // nothing between the first two. Changing this layout would give every existing player a new
    // identifier.
    const auto expected = Engine::Crypto::Sha1Hex(std::string(MachineId) + Engine::Application::Identifier() + ":" +
                                                  std::to_string(::getuid()));
    // With a final newline, without one, and with spaces and a carriage return around it: all
    // three must trim to the same id and so to the same hash.
    for (std::string contents : {std::string(MachineId) + "\n", std::string(MachineId), "  " + std::string(MachineId) + " \r\n"}) {
        UseMachineIdFile(contents);
        const auto identifier = Device::UniqueIdentifier();
        EXPECT_EQ(identifier, expected);
        // The raw machine id must not be readable in what is handed out.
        EXPECT_EQ(identifier.find(MachineId), std::string::npos);
    }
}

TEST_F(DeviceIdentifierTest, DiffersBetweenPackagesOnTheSameMachine)
{
    UseMachineIdFile(MachineId);
    const auto ours = Device::UniqueIdentifier();
    // The variable is read at each call, so the identifier follows the new package without the
    // machine id file being set again.
    environment.Set("QUORVANE_APPLICATION_IDENTIFIER", "com.example.other");
    EXPECT_NE(Device::UniqueIdentifier(), ours);
    const std::string otherPackage = "com.example.other";
    EXPECT_EQ(Device::UniqueIdentifier(), Engine::Crypto::Sha1Hex(MachineId + otherPackage + ":" + Device::Account()));
}

// Two people with accounts of their own on one computer are two players in the records.
TEST_F(DeviceIdentifierTest, DiffersBetweenAccountsOnTheSameMachine)
{
    UseMachineIdFile(MachineId);
    EXPECT_EQ(Device::Account(), std::to_string(::getuid()));
    const auto ours = Device::UniqueIdentifier();
    // Stands in for a second user of the computer. The result keeps the 40 hexadecimal digits of a
    // SHA-1 hash, and clearing the account brings back the user id of the process.
    Device::SetAccount("1001");
    const auto theirs = Device::UniqueIdentifier();
    EXPECT_NE(theirs, ours);
    EXPECT_EQ(theirs.size(), 40u);
    Device::SetAccount({});
    EXPECT_EQ(Device::UniqueIdentifier(), ours);
}

TEST_F(DeviceIdentifierTest, IsEmptyWithAWarningWhenTheMachineIdIsMissingEmptyOrUnreadable)
{
    const auto missing = dataDir.Path() / "no-such-file";
    const auto empty = dataDir.Path() / "empty";
    const auto blank = dataDir.Path() / "blank";
    const auto folder = dataDir.Path() / "a-folder";
    std::ofstream(empty).flush();
    // Only whitespace, so nothing is left after trimming and the file counts as having no id.
    std::ofstream(blank) << " \n\t\n";
    std::filesystem::create_directories(folder);

    for (const auto& file : {missing, empty, blank, folder}) {
        SCOPED_TRACE(file.string());
        Device::SetMachineIdFile(file);
        // A new sink for each file, so that the comparison below sees the one warning of this case
        // alone.
        CapturingLogSink log;
        EXPECT_EQ(Device::UniqueIdentifier(), "");
        EXPECT_EQ(log.Texts(LogLevel::Warning),
                  std::vector<std::string>{"Device: no machine id in " + file.string() + "; the unique identifier is empty"});
    }
}

// nullptr leaves the variable unset.
struct LocaleCase {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    SystemLanguage expected;
};

// LANGUAGE goes before LC_ALL, then LC_MESSAGES, then LANG. An empty value counts as unset, and
// LANGUAGE is a colon-separated list whose first non-empty entry counts: ":es_ES" gives Spanish
// although LANG says Russian. A "C" in LC_ALL is an answer of its own, English, and does not fall
// through to LANG. With nothing set the answer is English, while an unmapped language gives
// Unknown.
TEST(DeviceLanguage, FollowsTheLocaleVariablesInTheirOrder)
{
    const LocaleCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, SystemLanguage::English},
        {nullptr, nullptr, nullptr, "uk_UA.UTF-8", SystemLanguage::Ukrainian},
        {nullptr, nullptr, "de_DE.UTF-8", "uk_UA.UTF-8", SystemLanguage::German},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "uk_UA.UTF-8", SystemLanguage::French},
        {"pt_BR:en_US", "fr_FR.UTF-8", "de_DE.UTF-8", "uk_UA.UTF-8", SystemLanguage::Portuguese},
        {":es_ES", nullptr, nullptr, "ru_RU.UTF-8", SystemLanguage::Spanish},
        {"", "", "", "be_BY.UTF-8", SystemLanguage::Belarusian},
        {nullptr, "C", nullptr, "ru_RU.UTF-8", SystemLanguage::English},
        {nullptr, "POSIX", nullptr, nullptr, SystemLanguage::English},
        {nullptr, nullptr, nullptr, "C.UTF-8", SystemLanguage::English},
        {nullptr, nullptr, nullptr, "xx_YY.UTF-8", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) {
        TestSupport::ScopedEnvironment environment;
        // All four variables are set in every case, so the locale of the machine running the tests
        // cannot leak in.
        environment.Set("LANGUAGE", c.language);
        environment.Set("LC_ALL", c.lcAll);
        environment.Set("LC_MESSAGES", c.lcMessages);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(Device::SystemLanguage(), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "(unset)") << " LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
}

// Only the part before the region, encoding or modifier counts, in either letter case: "PL_pl" is
// Polish and "de_AT" is as German as "de_DE@euro". The whole code must match, so a lone "e" is not
// taken for "en".
TEST(DeviceLanguage, MapsLocaleNamesByTheirLanguageCode)
{
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"en_US.UTF-8", SystemLanguage::English},     {"en", SystemLanguage::English},
        {"ru_RU.UTF-8", SystemLanguage::Russian},     {"uk_UA", SystemLanguage::Ukrainian},
        {"be_BY@latin", SystemLanguage::Belarusian},  {"de_DE@euro", SystemLanguage::German},
        {"de_AT", SystemLanguage::German},            {"fr_CA.ISO-8859-1", SystemLanguage::French},
        {"es_MX", SystemLanguage::Spanish},           {"pt_BR", SystemLanguage::Portuguese},
        {"pt-BR", SystemLanguage::Portuguese},        {"pt_PT.UTF-8", SystemLanguage::Portuguese},
        {"it_IT", SystemLanguage::Italian},           {"zh_CN.GB2312", SystemLanguage::Chinese},
        {"zh_TW.UTF-8", SystemLanguage::Chinese},     {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},   {"PL_pl", SystemLanguage::Polish},
        {"C", SystemLanguage::English},               {"POSIX", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},         {"", SystemLanguage::English},
        {"xx", SystemLanguage::Unknown},              {"klingon_KL", SystemLanguage::Unknown},
        {"e", SystemLanguage::Unknown},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(Device::LanguageOfLocale(locale), expected) << '"' << locale << '"';
}

TEST(DeviceDesktop, IsNotMobileAndVibrationOnlyMentionsItselfOnce)
{
    EXPECT_FALSE(Device::IsMobilePlatform());
    CapturingLogSink log;
    Device::Vibrate(100);
    Device::Vibrate(100);
    Device::Vibrate(-5);
    // At most one line and not exactly one, because the single mention may have been spent before
    // this sink was there to catch it.
    EXPECT_LE(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

} // namespace
