/*
 * Loads text by bare name from a temporary assets folder and checks what comes back: the file's
 * exact bytes, or nullopt with one logged warning. The fixture redirects the process-wide assets
 * path before a test body runs and puts the old one back afterwards, so tests must write their
 * files through resources() or assets(). Warnings are counted with a CapturingLogSink that has to
 * exist before the call to Load.
 */
#include "platform/text/TextResources.h"

#include "support/TempDataDir.h"

#include "platform/services/Log.h"
#include "platform/services/Paths.h"

#include <gtest/gtest.h>

#include <fstream>

using Engine::CapturingLogSink;
using Engine::LogLevel;
using Engine::TextResources;

namespace {

void WriteFile(const std::filesystem::path& file, std::string_view text)
{
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the contents are on disk
    // before a test calls Load. Binary mode keeps "\r\n" and zero bytes as given.
    std::ofstream(file, std::ios::binary) << text;
}

// An assets folder of the test's own, with a secret beside resources/ that no name may reach.
class TextResourcesTest : public ::testing::Test {
protected:
    TextResourcesTest() : savedAssets(Engine::Paths::AssetsDir())
    {
        Engine::Paths::SetAssetsDir(assets());
        WriteFile(assets() / "secret.txt", "secret");
    }
    ~TextResourcesTest() override { Engine::Paths::SetAssetsDir(savedAssets); }

    std::filesystem::path assets() const { return dataDir.Path() / "assets"; }
    std::filesystem::path resources() const { return assets() / "resources"; }

    std::filesystem::path savedAssets;
    TestSupport::TempDataDir dataDir;
};

TEST_F(TextResourcesTest, FindsTheFileByItsStemWithAnyKnownExtension)
{
    // The length is explicit because the text starts with a zero byte, which would otherwise end
    // it: 4 escapes, 5 letters and "\r\n" make 11. The literal is split since the b of "bytes"
    // would be read as another hex digit of \xfe.
    const std::string binary("\0\x01\xff\xfe" "bytes\r\n", 11);
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"state_questions", "state_questions.json", "{\"questions\": []}\n"},
        {"notes", "notes.txt", "plain\r\ntext"},
        {"table", "table.xml", "<records/>"},
        {"emoji", "emoji.bytes", binary},
        {"emoji/table", "emoji/table.txt", "nested"},
        {"empty", "empty.txt", ""},
    };
    for (const auto& [name, file, contents] : cases)
        WriteFile(resources() / file, contents);

    for (const auto& [name, file, contents] : cases) {
        const auto text = TextResources::Load(name);
        ASSERT_TRUE(text.has_value()) << name;
        EXPECT_EQ(*text, contents) << name;
    }
}

TEST_F(TextResourcesTest, JsonWinsWhenSeveralExtensionsShareTheName)
{
    WriteFile(resources() / "both.bytes", "bytes");
    WriteFile(resources() / "both.txt", "txt");
    WriteFile(resources() / "both.json", "json");
    EXPECT_EQ(TextResources::Load("both"), "json");
}

TEST_F(TextResourcesTest, MissingResourceIsNulloptWithAWarningNamingIt)
{
    WriteFile(resources() / "other.txt", "x");
    WriteFile(resources() / "markdown.md", "not a text resource extension");
    // A directory whose name matches an extension must not count as a resource.
    std::filesystem::create_directories(resources() / "folder.json");
    for (const char* name : {"missing", "markdown", "folder", "other.txt"}) {
        CapturingLogSink log;
        EXPECT_EQ(TextResources::Load(name), std::nullopt) << name;
        const auto warnings = log.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << name;
        EXPECT_NE(warnings[0].find(std::string("\"") + name + "\""), std::string::npos) << warnings[0];
    }
}

TEST_F(TextResourcesTest, NamesReachingOutsideTheResourcesAreRefused)
{
    WriteFile(resources() / "inside.txt", "inside");
    const auto absoluteInside = (resources() / "inside").string();
    // Both inside names point at or begin with an existing file, so it is their form that gets
    // them refused. The embedded zero needs the explicit length 19: 6 + 1 + 12.
    const std::string names[] = {
        "../secret",
        "sub/../../secret",
        "..",
        "/etc/hostname",
        absoluteInside,
        std::string("inside\0../../secret", 19),
        "",
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        CapturingLogSink log;
        EXPECT_EQ(TextResources::Load(name), std::nullopt);
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    }
    EXPECT_EQ(TextResources::Load("inside"), "inside");
}

} // namespace
