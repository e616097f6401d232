/*
 * Runs argument arrays through the command line parser and checks both halves of its result: the
 * options it read and the errors it collected. A bad option becomes a text in the error list, so
 * the tests look at that list as well as at the values. The first element of each array is the
 * program name and is not read as an option.
 */
#include <gtest/gtest.h>

#include "platform/services/CommandLine.h"

using Engine::CommandLine;

TEST(CommandLine, ReadsEveryOption)
{
    const char* argv[] = {"quorvane", "--data-dir", "/tmp/q", "--headless", "--frames", "30",
                          "--screenshot", "shot.png", "--autoplay", "--assets", "/a", "--example", "--records"};
    const auto line = CommandLine::Parse(static_cast<int>(std::size(argv)), argv);
    EXPECT_TRUE(line.errors.empty());
    EXPECT_EQ(line.dataDir->string(), "/tmp/q");
    EXPECT_EQ(line.assetsDir->string(), "/a");
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.frames, 30);
    EXPECT_EQ(line.screenshot->string(), "shot.png");
    EXPECT_TRUE(line.autoplay);
    EXPECT_TRUE(line.example);
    EXPECT_TRUE(line.records);
    EXPECT_FALSE(line.demo);
    EXPECT_FALSE(line.verbose);
    EXPECT_FALSE(line.windowSize);
}

TEST(CommandLine, ReadsTheWindowSizeAndVerbose)
{
    const char* argv[] = {"quorvane", "--window", "720x480", "--verbose", "--chronicle", "endings"};
    const auto line = CommandLine::Parse(static_cast<int>(std::size(argv)), argv);
    EXPECT_TRUE(line.errors.empty());
    EXPECT_EQ(line.chronicle, "endings");
    // The optional stays empty when no size is given, so this must hold before the dereference
    // below.
    ASSERT_TRUE(line.windowSize);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(*line.windowSize, (std::pair{720, 480}));
    EXPECT_TRUE(line.verbose);
    EXPECT_FALSE(line.records);
}

TEST(CommandLine, ReportsBadOptionsInsteadOfGuessing)
{
    // The error is the whole expected message, with the rejected value quoted in it.
    struct Case {
        std::vector<const char*> args;
        std::string error;
    } cases[] = {
        {{"quorvane", "--frames", "ten"}, "--frames needs a whole number of frames, not 'ten'"},
        {{"quorvane", "--frames", "-3"}, "--frames needs a whole number of frames, not '-3'"},
        {{"quorvane", "--data-dir"}, "--data-dir needs a value"},
        {{"quorvane", "--fullscreen"}, "unknown option '--fullscreen'"},
        {{"quorvane", "--chronicle", "kings"}, "--chronicle needs reigns, endings or achievements, not 'kings'"},
        {{"quorvane", "--window", "720"}, "--window needs a size like 720x480, not '720'"},
        {{"quorvane", "--window", "0x480"}, "--window needs a size like 720x480, not '0x480'"},
        {{"quorvane", "--window", "720x480x2"}, "--window needs a size like 720x480, not '720x480x2'"},
    };
    for (const auto& c : cases) {
        const auto line = CommandLine::Parse(static_cast<int>(c.args.size()), c.args.data());
        // Exactly one error: a rejected value must not be reported a second time as an unknown
        // option. The assertion also guards the access to the first element.
        ASSERT_EQ(line.errors.size(), 1u) << c.error;
        EXPECT_EQ(line.errors[0], c.error);
    }
}
