/*
 * Tests command-line scanning and strict number parsing. A small recorder registers one flag with
 * two spellings and one option with a value, scans a list of arguments and logs each callback as
 * text, so a single comparison checks both what was called and in which order. The number tests
 * stand apart and use no scanner.
 */
#include "base/OptionScanner.h"
#include "base/ParseNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Problem = Base::OptionScanner::Problem;
using Strings = std::vector<std::string>;

// What a scan did, in order: "flag", "value=..." and each problem as "missing --x" or "unknown --x".
struct Scan {
    // Grows with each Run on the same object, so each case makes a new Scan.
    Strings heard;

    Strings Run(std::vector<const char*> arguments, bool goOn = true)
    {
        Base::OptionScanner options;
        options.Flag({"--quiet", "-q"}, [this] { heard.push_back("quiet"); })
            .Value("--port", [this](std::string_view value) { heard.push_back("port=" + std::string(value)); });
        // Takes the place of argv[0], which the scan passes over: an empty argument list reports
        // nothing, not an unknown "program".
        arguments.insert(arguments.begin(), "program");
        options.Scan(static_cast<int>(arguments.size()), arguments.data(), [&](const Problem& problem) {
            heard.push_back((problem.kind == Problem::Kind::Unknown ? "unknown " : "missing ") + problem.option);
            return goOn;
        });
        return heard;
    }
};

} // namespace

TEST(OptionScanner, ActsOnEachArgumentInOrderAndReportsWhatItCannotRead)
{
    const struct Case {
        std::vector<const char*> arguments;
        Strings heard;
    } cases[] = {
        {{}, {}},
        {{"--quiet", "--port", "8080", "-q"}, {"quiet", "port=8080", "quiet"}},
        // A value is whatever follows, even what looks like an option.
        {{"--port", "--quiet"}, {"port=--quiet"}},
        {{"--port", "1", "--port", "2"}, {"port=1", "port=2"}},
        {{"--port"}, {"missing --port"}},
        {{"--loud", "--quiet", "extra"}, {"unknown --loud", "quiet", "unknown extra"}},
        {{"-Q", "--Quiet", "--quiet=1"}, {"unknown -Q", "unknown --Quiet", "unknown --quiet=1"}},
    };
    for (const Case& c : cases) {
        Scan scan;
        EXPECT_EQ(scan.Run(c.arguments), c.heard) << ::testing::PrintToString(c.arguments);
    }
}

TEST(OptionScanner, StopsWhereTheProblemHandlerSaysSo)
{
    Scan scan;
    // The handler returns false at --loud, so the --port and 1 after it are never read.
    EXPECT_EQ(scan.Run({"--quiet", "--loud", "--port", "1"}, false), (Strings{"quiet", "unknown --loud"}));
}

TEST(ParseNumber, TakesOnlyTextThatIsWhollyANumber)
{
    EXPECT_EQ(Base::ParseNumber<int>("8765"), 8765);
    EXPECT_EQ(Base::ParseNumber<int>("-3"), -3);
    EXPECT_EQ(Base::ParseNumber<double>("0.25"), 0.25);
    // Spaces, a plus sign, a hex prefix or trailing letters give no number, and neither does
    // 99999999999, which is past the 2147483647 of a 32-bit int.
    for (const char* text : {"", " 1", "1 ", "12x", "+1", "0x10", "99999999999"})
        EXPECT_EQ(Base::ParseNumber<int>(text), std::nullopt) << '"' << text << '"';
}
