/*
 * Checks how the data folder is chosen from the environment and how it is prepared for use. A
 * folder set by hand goes first; without one, an absolute XDG_DATA_HOME is used, then HOME, then
 * the home folder of the account. Preparing creates the folder for its owner alone, or returns a
 * text saying why it cannot be used.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/services/Paths.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDataDir.h"

using namespace Engine;

namespace {

class DataDirTest : public ::testing::Test {
protected:
    // The empty path drops a folder set by hand, so that DataDir has to choose from the
    // environment.
    DataDirTest() { Paths::SetDataDir(std::filesystem::path()); }
    // Members are destroyed after this body, so the temporary folder's path is still valid here.
    ~DataDirTest() override { Paths::SetDataDir(dir.Path()); }

    TestSupport::TempDataDir dir;
    TestSupport::ScopedEnvironment environment;
};

} // namespace

TEST_F(DataDirTest, WithoutHomeOrXdgTheAccountsHomeFolderIsUsedNeverASharedOne)
{
    environment.Unset("XDG_DATA_HOME");
    environment.Unset("HOME");
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    const auto chosen = Paths::DataDir();
    const auto temp = std::filesystem::temp_directory_path();
    EXPECT_EQ(chosen, std::filesystem::path(account->pw_dir) / ".local" / "share" / "quorvane");
    // Searching backwards from position 0 can match only at the start, so this says the folder
    // does not lie under the temporary directory.
    EXPECT_NE(chosen.string().rfind(temp.string(), 0), 0u) << chosen;
}

TEST_F(DataDirTest, OnlyAnAbsoluteXdgDataHomeIsUsed)
{
    const auto home = dir.Path() / "home";
    environment.Set("HOME", home.c_str());
    const struct {
        const char* xdg;
        std::filesystem::path expected;
    } cases[] = {
        {"/srv/data", std::filesystem::path("/srv/data") / "quorvane"},
        {"relative/data", home / ".local" / "share" / "quorvane"},
        {"./data", home / ".local" / "share" / "quorvane"},
        {"", home / ".local" / "share" / "quorvane"},
    };
    for (const auto& testCase : cases) {
        environment.Set("XDG_DATA_HOME", testCase.xdg);
        EXPECT_EQ(Paths::DataDir(), testCase.expected) << "XDG_DATA_HOME=" << testCase.xdg;
    }
}

TEST_F(DataDirTest, PreparingMakesPrivateFoldersAndRefusesLinksAndFiles)
{
    const auto fresh = dir.Path() / "a" / "b";
    Paths::SetDataDir(fresh);
    EXPECT_EQ(Paths::PrepareDataDir(), std::nullopt);
    struct stat facts {};
    ASSERT_EQ(::stat(fresh.c_str(), &facts), 0);
    // The mask leaves the permission bits without the file type: the owner may do everything,
    // group and others nothing.
    EXPECT_EQ(facts.st_mode & 0777, 0700u);
    EXPECT_EQ(Paths::PrepareDataDir(), std::nullopt) << "an existing folder is fine";

    const auto link = dir.Path() / "link";
    // The target is the folder that was accepted above, so it is the link itself that is refused.
    std::filesystem::create_directory_symlink(fresh, link);
    Paths::SetDataDir(link);
    ASSERT_TRUE(Paths::PrepareDataDir().has_value());
    EXPECT_NE(Paths::PrepareDataDir()->find("symbolic link"), std::string::npos);

    const auto file = dir.Path() / "file";
    std::ofstream(file) << "x";
    Paths::SetDataDir(file);
    ASSERT_TRUE(Paths::PrepareDataDir().has_value());
    EXPECT_NE(Paths::PrepareDataDir()->find("not a folder"), std::string::npos);
    // No folder can be created below a plain file, so preparing must report a problem.
    Paths::SetDataDir(file / "below");
    EXPECT_TRUE(Paths::PrepareDataDir().has_value());
}
