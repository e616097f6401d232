// SIGINT and SIGTERM end a long quorvane-balance run cleanly in both of its modes: promptly, with exit
// code 0, a line that says it was stopped, and no report made of a part of the games.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tools/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(BalanceStop, ASignalEndsALongRunWithExitCodeZeroAndNoReport)
{
    struct Case {
        const char* rules;
        int signal;
    } cases[] = {{"game", SIGTERM}, {"simulator", SIGINT}, {"game", SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rules) + ", signal " + std::to_string(c.signal));
        TempDirectory scratch("quorvane-balance-stop");
        const fs::path out = scratch.Path() / "out.txt";
        const fs::path err = scratch.Path() / "err.txt";
        const fs::path report = scratch.Path() / "report";
        const fs::path data = scratch.Path() / "data";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(outFile, STDOUT_FILENO);
            ::dup2(errFile, STDERR_FILENO);
            // Far more games than the test waits for.
            ::execl(QUORVANE_BALANCE_BINARY, QUORVANE_BALANCE_BINARY, "--rules", c.rules, "--games", "1000000",
                    "--seed", "3", "--report", report.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The tool says it is playing once its handlers are in place; a little later it is deep in the games.
        for (int i = 0; i < 400 && ReadFile(err).find("Ctrl-C stops") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(::kill(child, c.signal), 0);
        const auto sent = std::chrono::steady_clock::now();
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - sent < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto took = std::chrono::steady_clock::now() - sent;
        if (ended == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the tool did not stop within 10 s of the signal";
            continue;
        }
        EXPECT_LT(took, std::chrono::seconds(2));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << ReadFile(err);
        EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(err);
        const std::string output = ReadFile(out);
        EXPECT_NE(output.find("quorvane-balance: stopped by signal " + std::to_string(c.signal) + " after "),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find("Value= "), std::string::npos) << "no statistics lines of a part of the runs";
        EXPECT_FALSE(fs::exists(report / "balance-report.md"));
    }
}
