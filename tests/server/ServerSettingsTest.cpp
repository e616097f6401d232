// The server's settings and command line, read in the server's own process as its program reads them.

#include "server/ServerCommandLine.h"
#include "server/ServerSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "RecordsServerTest.h"
#include "platform/services/Settings.h"
#include "support/ScopedEnvironment.h"

namespace {

using ServerTests::TempFolder;

// Two files are merged in order and then read under controlled variables. A variable that is set
// beats both files; where none is set, the later file wins over the earlier one. HTTPRoot shows
// how names are formed: the run of capitals stays one word, giving QUORVANE_HTTP_ROOT.
TEST(ServerSettings, TheEnvironmentOverridesTheFilesUnderTheGamesNames)
{
    TempFolder folder;
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // MergeFile reads it.
    std::ofstream(folder.Path() / "first.json") << R"({"SignatureSalt": "shipped", "RecordsTopCount": "10", "HTTPRoot": "a"})";
    std::ofstream(folder.Path() / "second.json") << R"({"RecordsTopCount": "20", "RecordsServerIoThreads": "2"})";
    ServerSettings settings;
    settings.MergeFile(folder.Path() / "first.json", true);
    settings.MergeFile(folder.Path() / "second.json", true);
    EXPECT_TRUE(settings.Warnings().empty());

    // The variables are set after both merges and still count, so Get looks at the environment
    // when it is called, not when a file is merged.
    TestSupport::ScopedEnvironment environment;
    environment.Set("QUORVANE_SIGNATURE_SALT", "from-the-environment");
    environment.Set("QUORVANE_RECORDS_SERVER_IO_THREADS", "");
    // A null value leaves the variable unset, unlike the empty string above, so the files' "a" and
    // "20" show through whatever the machine running the test has set.
    environment.Set("QUORVANE_HTTP_ROOT", nullptr);
    environment.Set("QUORVANE_RECORDS_TOP_COUNT", nullptr);
    EXPECT_EQ(settings.Get("SignatureSalt"), "from-the-environment");
    EXPECT_EQ(settings.Get("RecordsTopCount"), "20") << "the later file wins";
    EXPECT_EQ(settings.Get("RecordsServerIoThreads"), "") << "an empty variable blanks a file's value";
    EXPECT_EQ(settings.Get("HTTPRoot"), "a");
    // A key in neither file gives nullopt, which a caller can tell from a blanked value.
    EXPECT_EQ(settings.Get("RecordsKeepAliveSeconds"), std::nullopt);
    // FromFiles passes over the environment, so the key that Get has just answered from its
    // variable gives the file's value here.
    EXPECT_EQ(settings.FromFiles("SignatureSalt"), "shipped");

    // The game reads the very same variables.
    for (const char* name : {"SignatureSalt", "RecordsServerIoThreads", "HTTPRoot", "RecordsTopCount"})
        EXPECT_EQ(ServerSettings::EnvironmentName(name), Engine::Settings::EnvironmentName(name)) << name;
}

TEST(ServerCommandLine, ReadsEachOptionAndWordsTheFirstFault)
{
    // The rows fill these fields by position, and an empty optional means that the option was not
    // given.
    const struct Case {
        std::vector<const char*> arguments;
        std::optional<std::string> port, database;
        std::optional<std::filesystem::path> dataDir, settingsFile;
        bool quiet, refuse, help;
        std::optional<std::string> error;
    } cases[] = {
        {{}, {}, {}, {}, {}, false, false, false, {}},
        {{"--port", "0", "--db", "sqlite:/tmp/r.sqlite", "--data-dir", "/srv/r", "--settings", "/etc/r.json", "--quiet",
          "--refuse-development-salt"},
         "0", "sqlite:/tmp/r.sqlite", "/srv/r", "/etc/r.json", true, true, false, {}},
        {{"--port", "1", "--port", "2"}, "2", {}, {}, {}, false, false, false, {}},
        // A --help before a fault is still seen: the program then shows the help.
        {{"--quiet", "--help", "--bogus"}, {}, {}, {}, {}, true, false, true, "unknown option --bogus (see --help)"},
        {{"-h"}, {}, {}, {}, {}, false, false, true, {}},
        {{"--bogus", "--help"}, {}, {}, {}, {}, false, false, false, "unknown option --bogus (see --help)"},
        {{"--port", "9", "--threads"}, "9", {}, {}, {}, false, false, false, "--threads needs a value"},
        // Numbers are checked with the settings they override, so a bad one is kept as given here.
        {{"--port", "--quiet"}, "--quiet", {}, {}, {}, false, false, false, {}},
    };
    for (const Case& c : cases) {
        // Parse expects the program's name first and counts it, so {"--port", "0"} is passed with
        // a count of 3. The list has no closing null, so the count alone marks its end.
        std::vector<const char*> argv = {"quorvane-records-server"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const auto line = ServerCommandLine::Parse(static_cast<int>(argv.size()), argv.data());
        // Names the row's arguments in a failure, as the rows share the expectations below.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(line.port, c.port);
        EXPECT_EQ(line.database, c.database);
        EXPECT_EQ(line.dataDir, c.dataDir);
        EXPECT_EQ(line.settingsFile, c.settingsFile);
        EXPECT_EQ(line.quiet, c.quiet);
        EXPECT_EQ(line.refuseDevelopmentSalt, c.refuse);
        EXPECT_EQ(line.help, c.help);
        // Parsing ends at the first fault but keeps what it read before: "--port 9 --threads"
        // gives port "9" and an error, while a --help after --bogus is not seen.
        EXPECT_EQ(line.error, c.error);
    }
    EXPECT_NE(std::string(ServerCommandLine::Usage()).find("--refuse-development-salt"), std::string::npos);
}

} // namespace
