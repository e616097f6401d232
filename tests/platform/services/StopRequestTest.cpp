/*
 * Checks how a signal becomes a stop request, first inside the test process and then from outside
 * on a running game. The first test raises SIGTERM and SIGINT on itself and reads the recorded
 * signal back from the static state of StopRequest, so it clears that state before and after. The
 * second forks a headless game, waits for its log, sends SIGTERM and judges the delay, the exit
 * code and the closing log line.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/services/StopRequest.h"
#include "support/TempDataDir.h"

using namespace Engine;

TEST(StopRequest, ASignalIsRecordedInsteadOfEndingTheProcess)
{
    // Until the handler is in place, the raise below would end the test program, since the default
    // action of SIGTERM is to terminate.
    StopRequest::Install();
    StopRequest::Clear();
    EXPECT_FALSE(StopRequest::Requested());
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(StopRequest::Requested());
    EXPECT_EQ(StopRequest::Signal(), SIGTERM);
    StopRequest::Clear();
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_EQ(StopRequest::Signal(), SIGINT);
    StopRequest::Clear();
    EXPECT_FALSE(StopRequest::Requested());
}

TEST(StopRequest, SigtermEndsAHeadlessGameWithExitCodeZeroWithinASecond)
{
    TestSupport::TempDataDir data;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(QUORVANE_BINARY, QUORVANE_BINARY, "--headless", "--frames", "100000000", "--data-dir",
                data.Path().c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The game is in its frame loop once its first scene has logged something.
    const auto log = data.Path() / "logs" / "quorvane.log";
    const auto readLog = [&] {
        std::ifstream stream(log);
        return std::string{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    };
    // Polls for at most 200 × 25 ms = 5 s; a game that logs nothing still gets the signal
    // afterwards.
    for (int i = 0; i < 200 && readLog().find("Banner") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    const auto sent = std::chrono::steady_clock::now();
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() - sent < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto took = std::chrono::steady_clock::now() - sent;
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        // FAIL returns from the test, so the child has to be killed and reaped first.
        FAIL() << "the game did not stop within 5 s of SIGTERM";
    }
    // The sanitizers' leak scan at exit is theirs, not the game's, and takes its own time.
#if defined(__SANITIZE_ADDRESS__)
    constexpr auto Limit = std::chrono::seconds(3);
#else
    constexpr auto Limit = std::chrono::seconds(1);
#endif
    EXPECT_LT(took, Limit);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(readLog().find("Quorvane: stopped by signal 15 after "), std::string::npos) << readLog();
}
