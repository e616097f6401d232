// The simulator's statistics lines, as quorvane-balance prints them, for fixed banks and seeds: they
// were recorded from the first version of the tool and must stay the same byte for byte, whatever is
// made faster underneath (the hash's digits, the pool, the store reads).
//
// Each file golden/stats-BANK-seedS-gamesG.txt holds the lines of
//     quorvane-balance --rules simulator --bank golden/bank-BANK.json --seed S --games G
// The shipped bank is frozen there as it stood when the lines were recorded, so later content changes
// do not touch these files.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The statistics lines of the tool's output, each with its line feed.
std::string StatisticsLines(const std::string& output)
{
    std::istringstream lines(output);
    std::string line;
    std::string found;
    while (std::getline(lines, line))
        if (line.rfind("Value= ", 0) == 0)
            found += line + "\n";
    return found;
}

struct GoldenRun {
    std::string bank;
    std::string seed;
    std::string games;
    fs::path expected;
};

std::vector<GoldenRun> GoldenRuns()
{
    const std::regex name(R"(stats-(.+)-seed(\d+)-games(\d+)\.txt)");
    std::vector<GoldenRun> runs;
    for (const auto& entry : fs::directory_iterator(QUORVANE_GOLDEN_DIR)) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, match, name))
            runs.push_back({match[1], match[2], match[3], entry.path()});
    }
    return runs;
}

} // namespace

class BalanceStatisticsGolden : public testing::TestWithParam<GoldenRun> {};

TEST_P(BalanceStatisticsGolden, LinesAreByteIdenticalToTheRecordedOnes)
{
    const GoldenRun& run = GetParam();
    const fs::path bank = fs::path(QUORVANE_GOLDEN_DIR) / ("bank-" + run.bank + ".json");
    ASSERT_TRUE(fs::is_regular_file(bank)) << bank;
    TempDirectory scratch("quorvane-golden-test");
    const fs::path output = scratch.Path() / "output.txt";
    const std::string command = "'" + std::string(QUORVANE_BALANCE_BINARY) + "' --rules simulator --bank '" + bank.string() +
                                "' --seed " + run.seed + " --games " + run.games + " --report '" +
                                (scratch.Path() / "report").string() + "' > '" + output.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const std::string expected = ReadFile(run.expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(StatisticsLines(ReadFile(output)), expected) << command;
}

INSTANTIATE_TEST_SUITE_P(RecordedRuns, BalanceStatisticsGolden, testing::ValuesIn(GoldenRuns()),
                         [](const testing::TestParamInfo<GoldenRun>& info) {
                             std::string name = info.param.bank + "_seed" + info.param.seed + "_games" + info.param.games;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Nothing recorded would make every case above vanish silently.
TEST(BalanceStatisticsGoldenFiles, AreThere) { EXPECT_GE(GoldenRuns().size(), 10u) << QUORVANE_GOLDEN_DIR; }
