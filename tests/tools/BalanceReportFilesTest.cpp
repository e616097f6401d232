// What a game-rules run of quorvane-balance writes into its report folder: the riskiest cards with
// their intervals, marked by whether they are over the limit beyond sampling noise, and every card's
// figures in card-risk.csv.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Thirty mild cards and card 31, whose every answer empties Military from its start.
std::string BankWithADeadlyCard()
{
    std::string bank = "[";
    for (int card = 1; card <= 31; ++card) {
        const bool deadly = card == 31;
        bank += std::string(card > 1 ? "," : "") + "{\"" + std::to_string(card) + "\": {\"question\": {\"en\": \"q" +
                std::to_string(card) + "\"}, \"answers\": {\"a\": {\"" +
                (deadly ? "military\": -12" : (card % 2 ? "finance\": -1, \"science\": 1" : "authority\": -1")) +
                "}, \"b\": {\"" + (deadly ? "military\": -13" : (card % 3 ? "crime\": 1" : "military\": -1, \"finance\": 1")) +
                "}}}}";
    }
    return bank + "]";
}

} // namespace

TEST(BalanceReportFiles, NameTheDeadlyCardBeyondNoiseAndListEveryCard)
{
    TempDirectory scratch("quorvane-report-files-test");
    const fs::path bank = scratch.Path() / "bank.json";
    std::ofstream(bank) << BankWithADeadlyCard();
    const fs::path report = scratch.Path() / "report";
    const std::string command = "'" + std::string(QUORVANE_BALANCE_BINARY) + "' --bank '" + bank.string() +
                                "' --seed 4 --games 400 --report '" + report.string() + "' > '" +
                                (scratch.Path() / "out.txt").string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    const std::string markdown = ReadFile(report / "balance-report.md");
    EXPECT_NE(markdown.find("| card | appearances | game overs | risk | 90% interval | over the limit |"), std::string::npos);
    // The deadly card heads both models' tables, over the limit beyond noise.
    for (const char* model : {"random", "thoughtful"}) {
        const auto section = markdown.find(std::string("## Riskiest cards, ") + model + " player");
        ASSERT_NE(section, std::string::npos) << model;
        const auto row = markdown.find("\n| 31 |", section);
        ASSERT_NE(row, std::string::npos) << model;
        const std::string line = markdown.substr(row + 1, markdown.find('\n', row + 1) - row - 1);
        EXPECT_NE(line.find("**beyond noise**"), std::string::npos) << line;
        EXPECT_NE(markdown.find("cards are above it beyond sampling noise", section), std::string::npos) << model;
    }
    EXPECT_NE(ReadFile(scratch.Path() / "out.txt").find("beyond sampling noise: 31 ("), std::string::npos);

    // card-risk.csv: one row per card and model; the game overs by indicator add up to the game overs,
    // and card 31's are all Military.
    std::istringstream csv(ReadFile(report / "card-risk.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "player,card,appearances,game_overs,risk,lower,upper,finance,authority,crime,military,science");
    std::map<std::string, int> rows;
    while (std::getline(csv, line)) {
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 12u) << line;
        ++rows[fields[0]];
        int ended = 0;
        for (std::size_t i = 7; i < 12; ++i)
            ended += std::stoi(fields[i]);
        EXPECT_EQ(ended, std::stoi(fields[3])) << line;
        EXPECT_LE(std::stod(fields[5]), std::stod(fields[4])) << line;
        EXPECT_GE(std::stod(fields[6]), std::stod(fields[4])) << line;
        if (fields[1] == "31") {
            EXPECT_EQ(fields[10], fields[3]) << line;
            EXPECT_GT(std::stoi(fields[3]), 0) << line;
        }
    }
    EXPECT_EQ(rows, (std::map<std::string, int>{{"random", 31}, {"thoughtful", 31}}));
}
