#include "platform/services/AtomicFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDataDir.h"

namespace {

std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What stands in the folder besides the file itself: a write never leaves its temporary file.
int Others(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path() != file ? 1 : 0;
    return count;
}

} // namespace

TEST(AtomicFile, WritesMakesTheFolderAndReplacesWholeLeavingNothingBeside)
{
    TestSupport::TempDataDir folder;
    const auto file = folder.Path() / "nested" / "language";
    EXPECT_EQ(Engine::AtomicFile::Write(file, "DE\n"), std::nullopt);
    EXPECT_EQ(Contents(file), "DE\n");
    EXPECT_EQ(Engine::AtomicFile::Write(file, "E"), std::nullopt) << "a shorter text leaves no tail of the longer";
    EXPECT_EQ(Contents(file), "E");
    EXPECT_EQ(Engine::AtomicFile::Write(file, ""), std::nullopt);
    EXPECT_EQ(Contents(file), "");
    EXPECT_EQ(Others(file.parent_path(), file), 0);
}

TEST(AtomicFile, AFailedReplacementKeepsWhatWasThereAndSaysWhy)
{
    TestSupport::TempDataDir folder;
    // A folder where the file should be: the new text is written but cannot take the name.
    const auto taken = folder.Path() / "taken";
    std::filesystem::create_directories(taken / "inside");
    const auto failure = Engine::AtomicFile::Write(taken, "new");
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->empty());
    EXPECT_TRUE(std::filesystem::is_directory(taken / "inside"));
    EXPECT_EQ(Others(folder.Path(), taken), 0) << "the temporary file is removed";

    // A file where a folder should be.
    std::ofstream(folder.Path() / "plain") << "kept";
    EXPECT_TRUE(Engine::AtomicFile::Write(folder.Path() / "plain" / "file", "x"));
    EXPECT_EQ(Contents(folder.Path() / "plain"), "kept");

    // Publishing a file that is not there changes nothing.
    std::ofstream(folder.Path() / "target") << "old";
    EXPECT_TRUE(Engine::AtomicFile::Publish(folder.Path() / "missing", folder.Path() / "target"));
    EXPECT_EQ(Contents(folder.Path() / "target"), "old");
}
