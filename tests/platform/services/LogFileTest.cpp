/*
 * Checks the log's file output on a real file in a temporary folder: rotation by size, appending
 * after a second open, file permissions and the refusal to write through a symbolic link. The open
 * file belongs to Log, not to a test, so the fixture's destructor closes it before the folder is
 * removed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services/Log.h"
#include "support/TempDataDir.h"

using namespace Engine;

namespace {

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class LogFileTest : public ::testing::Test {
protected:
    ~LogFileTest() override { Log::CloseFile(); }
    // The "logs" folder does not exist at first, so OpenFile has to create it.
    std::filesystem::path File() const { return dir.Path() / "logs" / "quorvane.log"; }
    // Rotated files carry a number after the full name, 1 being the most recent.
    std::filesystem::path Old(int n) const { return File().string() + "." + std::to_string(n); }

    TestSupport::TempDataDir dir;
    CapturingLogSink quiet;
};

} // namespace

TEST_F(LogFileTest, RotatesPastTheLimitKeepingTheNewestOldFiles)
{
    ASSERT_TRUE(Log::OpenFile(File(), {.maxBytes = 100, .keepFiles = 2}));
    // Each line is 10 bytes with its newline, so every tenth line starts a new file.
    for (int i = 0; i < 45; ++i)
        Log::Info("line " + std::string(i < 10 ? "000" : "00") + std::to_string(i));
    EXPECT_EQ(ReadFile(File()).substr(0, 10), "line 0040\n");
    EXPECT_EQ(ReadFile(File()).size(), 50u);
    EXPECT_EQ(ReadFile(Old(1)).substr(0, 10), "line 0030\n");
    EXPECT_EQ(ReadFile(Old(2)).substr(0, 10), "line 0020\n");
    EXPECT_EQ(ReadFile(Old(1)).size(), 100u);
    EXPECT_FALSE(std::filesystem::exists(Old(3)));
    // Opening again appends and counts what the file already holds.
    ASSERT_TRUE(Log::OpenFile(File(), {.maxBytes = 100, .keepFiles = 2}));
    // The file already holds 50 bytes, so five more lines reach 100 and the sixth starts a new
    // file of 10 bytes.
    for (int i = 0; i < 6; ++i)
        Log::Info("more 0000");
    EXPECT_EQ(ReadFile(File()).size(), 10u);
    EXPECT_EQ(ReadFile(Old(1)).substr(0, 10), "line 0040\n");
}

TEST_F(LogFileTest, IsPrivateToTheUserAndRefusesASymbolicLink)
{
    ASSERT_TRUE(Log::OpenFile(File()));
    Log::Warning("hello");
    Log::CloseFile();
    struct stat facts {};
    ASSERT_EQ(::stat(File().c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(File()), "warning: hello\n");

    const auto target = dir.Path() / "elsewhere.txt";
    std::ofstream(target) << "precious\n";
    // The log has to go first so that the link can take its name.
    std::filesystem::remove(File());
    std::filesystem::create_symlink(target, File());
    EXPECT_FALSE(Log::OpenFile(File()));
    // After the refused open, this line must not end up in the linked file.
    Log::Info("must not reach the link's target");
    EXPECT_EQ(ReadFile(target), "precious\n");
}
