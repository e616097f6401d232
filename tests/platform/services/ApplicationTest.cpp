/*
 * Checks the application's identity facts and how Application::OpenURL hands an address to an
 * external opener program. The OpenUrlTest fixture points the variable QUORVANE_URL_OPENER at a
 * generated shell script, which writes what it received to a record file in a temporary folder.
 * The opener runs as a separate process, so the tests poll with WaitFor until the record appears
 * and then compare it with ReadFile. Refused addresses and an opener that cannot start are judged
 * by the false result and the captured log. HasZombieChild searches /proc, which ties that check
 * to Linux.
 */
#include "platform/services/Application.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDataDir.h"

#include "platform/services/Log.h"
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

using Engine::Application;
using Engine::CapturingLogSink;
using Engine::LogLevel;

namespace {

// Streams to the end of the file and does not ask for its size first, because files under /proc
// report a size of 0. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The opener runs on its own; this waits for what it leaves behind, generously, for slow sanitizer runs.
bool WaitFor(const std::function<bool()>& condition)
{
    // 3000 attempts with 10 ms between them allow at least 30 seconds, yet a condition that
    // already holds returns without sleeping.
    for (int attempt = 0; attempt < 3000; ++attempt) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last sleep, so a change during that sleep still counts.
    return condition();
}

// Looks through the processes in /proc for one whose parent is this test and whose state is Z,
// meaning it has ended but nobody has waited for it.
bool HasZombieChild()
{
    const auto self = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // Process folders have purely numeric names; entries such as "self" or "meminfo" are
        // skipped.
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (command) state ppid ...": the command may hold blanks, so read after the last ')'.
        const auto stat = ReadFile(entry.path() / "stat");
        // A process may vanish between the listing and the read. Its text is then empty, no
        // parenthesis is found, and the entry is skipped.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // For "42 (my app) Z 7 ..." the rest is " Z 7 ...", so the first field read is the state
        // and the second the parent's id.
        std::istringstream fields(stat.substr(close + 1));
        std::string state, parent;
        fields >> state >> parent;
        if (parent == self && state == "Z")
            return true;
    }
    return false;
}

TEST(ApplicationFacts, IdentifierComesFromTheSettingsAndTheRestFromTheBuild)
{
    TestSupport::TempDataDir dataDir;
    TestSupport::ScopedEnvironment environment;
    // The variable may be set in the shell that runs the tests, so it is removed before the
    // default identifier is checked.
    environment.Unset("QUORVANE_APPLICATION_IDENTIFIER");
    Engine::Settings::Reload();
    EXPECT_EQ(Application::Identifier(), "com.quorvane.game");
    environment.Set("QUORVANE_APPLICATION_IDENTIFIER", "com.example.test");
    EXPECT_EQ(Application::Identifier(), "com.example.test");

    EXPECT_EQ(Application::ProductName(), "Quorvane");
    EXPECT_EQ(Application::Version(), QUORVANE_VERSION);
    EXPECT_FALSE(Application::Version().empty());
}

// Each test gets a fake opener: a script that records its arguments instead of starting a browser.
class OpenUrlTest : public ::testing::Test {
protected:
    OpenUrlTest() { environment.Unset("QUORVANE_URL_OPENER"); }

    // The script writes its argument count and first argument, renaming at the end so the test never
    // reads half a file.
    std::filesystem::path InstallRecordingOpener(std::string_view waitForFile = {})
    {
        // The counter rises here and is reused for the record below, so script and record share a
        // number and these two lines must keep their order. A new pair for each call keeps an
        // earlier opener's record from satisfying a later wait.
        const auto script = dataDir.Path() / ("opener-" + std::to_string(++openers));
        const auto record = dataDir.Path() / ("record-" + std::to_string(openers));
        std::ofstream stream(script);
        stream << "#!/bin/sh\n";
        // The wait is bounded: 600 rounds of 0.05 s make about 30 seconds, after which the script
        // goes on even without the file, so a failed test leaves no script waiting forever.
        if (!waitForFile.empty())
            stream << "i=0; while [ ! -e '" << waitForFile << "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n";
        stream << "printf '%s\\n%s' \"$#\" \"$1\" > '" << record.string() << ".partial' && mv '" << record.string()
               << ".partial' '" << record.string() << "'\n";
        // The script must be complete and closed before it is started: Linux refuses to execute a
        // file that is still open for writing.
        stream.close();
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        environment.Set("QUORVANE_URL_OPENER", script.c_str());
        return record;
    }

    TestSupport::TempDataDir dataDir;
    TestSupport::ScopedEnvironment environment;
    int openers = 0;
};

TEST_F(OpenUrlTest, PassesTheAddressAsTheOpenersOnlyArgumentWithoutAShell)
{
    const auto injected = dataDir.Path() / "injected";
    // If a shell ever parsed the first address, its touch commands would create the file checked
    // after the loop. The last address holds bytes above 0x7f, which must not be mistaken for
    // control characters.
    const std::string urls[] = {
        "https://example.com/search?q=a b&c=$(touch " + injected.string() + ")`touch " + injected.string() + "`;|'\"*",
        "http://127.0.0.1:8765/wp-content/records/index.php?x=1&y=2",
        "mailto:someone@example.com?subject=Hi there",
        "market://details?id=com.quorvane.game",
        "HTTPS://EXAMPLE.COM/",
        "https://example.com/\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        const auto record = InstallRecordingOpener();
        ASSERT_TRUE(Application::OpenURL(url));
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record); }));
        // A market address is expected to be rewritten to the store's web address; the others, the
        // upper-case scheme included, must arrive byte for byte.
        const bool market = url.rfind("market://", 0) == 0;
        EXPECT_EQ(ReadFile(record), "1\n" + (market ? Engine::Settings::Get("StoreWebAddress") + "/store/apps/details?id=com.quorvane.game" : url));
    }
    EXPECT_FALSE(std::filesystem::exists(injected));
}

TEST_F(OpenUrlTest, RefusesOtherSchemesAndControlCharactersWithoutStartingTheOpener)
{
    // The last entry gives its length of 25 explicitly (20 characters, the NUL and "tail"), since
    // a plain literal would end at the NUL and become an acceptable address.
    const std::string refused[] = {
        "",
        "example.com",
        "ftp://example.com/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "-https://example.com",
        "xdg-open:https://example.com",
        "https://example.com/\nrm -rf ~",
        "https://example.com/\ttab",
        "https://example.com/\x7f",
        std::string("https://example.com/\0tail", 25),
    };
    const auto record = InstallRecordingOpener();
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        // A sink for each address, so the single warning counted below belongs to this address.
        CapturingLogSink log;
        EXPECT_FALSE(Application::OpenURL(url));
        const auto warnings = log.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].find("example.com"), std::string::npos) << "the address stays out of the log";
    }
    // The recording opener is started only now; had a refused address reached it, its record would be
    // that address instead.
    ASSERT_TRUE(Application::OpenURL("https://example.com/accepted"));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record); }));
    EXPECT_EQ(ReadFile(record), "1\nhttps://example.com/accepted");
}

TEST_F(OpenUrlTest, ReturnsBeforeTheOpenerEndsAndLeavesNoZombie)
{
    // The script holds back its record until this file exists, which lets the test decide when the
    // opener may finish.
    const auto gate = dataDir.Path() / "gate";
    const auto record = InstallRecordingOpener(gate.string());
    ASSERT_TRUE(Application::OpenURL("https://example.com/"));
    // The opener is still waiting for the gate, so a caller that waited for it could not be here yet.
    EXPECT_FALSE(std::filesystem::exists(record));
    // Creating the file is enough to release the script, which tests for existence and not for
    // content.
    std::ofstream(gate).flush();
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record); }));
    // Polled because the opener may still be ending, or not yet be waited for, when its record
    // appears.
    EXPECT_TRUE(WaitFor([] { return !HasZombieChild(); }));
}

TEST_F(OpenUrlTest, OpenerThatCannotBeStartedIsAnErrorNotASuccess)
{
    // The path lies in the fresh temporary folder and is never created, so starting it fails with
    // "No such file or directory". The failure has to be known before OpenURL returns.
    const auto missing = dataDir.Path() / "no-such-opener";
    environment.Set("QUORVANE_URL_OPENER", missing.c_str());
    CapturingLogSink log;
    EXPECT_FALSE(Application::OpenURL("https://example.com/"));
    const auto errors = log.Texts(LogLevel::Error);
    EXPECT_EQ(errors, std::vector<std::string>{"Application: cannot start the URL opener of the setting UrlOpener: "
                                               "No such file or directory"});
}

} // namespace
