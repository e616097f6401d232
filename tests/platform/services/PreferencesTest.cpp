/*
 * Checks the Preferences store, which keeps strings in memory and writes them to an SQLite file on
 * Save or on destruction. Most tests write through one store, close it and read the file through
 * another, so they see what reached the disk and not what was in memory. Forked children that
 * leave with _exit or are killed show what survives without a destructor. Other tests hand the
 * store foreign, locked, read-only or unreachable files, where it must keep working in memory,
 * fail its saves and leave the file alone.
 */
#include "platform/services/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/Log.h"
#include "support/TempDataDir.h"

namespace {

using Engine::CapturingLogSink;
using Engine::LogLevel;
using Engine::Preferences;

// dataDir must stay declared before file, whose initial value is built from it. The database does
// not exist until a test creates it.
class PreferencesTest : public ::testing::Test {
protected:
    TestSupport::TempDataDir dataDir;
    std::filesystem::path file = dataDir.Path() / "preferences.sqlite";
};

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file; the temporary stream closes at the end of the statement, so a store
// opened next sees all the bytes.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns void because the ASSERT macros leave a function with a plain return. A failure here ends
// this helper but not the test that called it.
void ExecSql(const std::filesystem::path& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Runs the body in a forked child that ends with _exit and never returns into the test; the body may
// end the child itself with _exit to leave without saving, as a killed process would.
int RunInChild(const std::function<void()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        // An exception must not climb into the test framework, or the child would carry on running
        // tests as a second copy of the process.
        try {
            body();
        } catch (...) {
            _exit(3);
        }
        // _exit skips destructors and exit handlers, so the child does not clean up objects it
        // merely copied from the parent, such as the temporary folder.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which cannot be confused with a
    // code from the body.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PreferencesTest, ValuesWrittenByOneStoreAreReadByTheNextOnTheSameFile)
{
    const std::string base64(240, 'Q');
    // The NUL entries state their lengths (10 and 3) because a plain literal would be cut at the
    // NUL. An empty key and an empty value are both legal and must remain distinct from a missing
    // key.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"name", "Ada"},
        {"", "value under the empty key"},
        {"empty value", ""},
        {"ключ 🎲", "значение ✓"},
        {"cGxheWVyRGF0YQ==", base64 + "=="},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"large", std::string(200000, 'x')},
    };
    {
        Preferences store(file);
        // Written again by the loop before the save, so the later value has to win.
        store.SetString("name", "overwritten before the save");
        for (const auto& [key, value] : cases)
            store.SetString(key, value);
        EXPECT_TRUE(store.Save());
    }
    Preferences reopened(file);
    for (const auto& [key, value] : cases) {
        EXPECT_TRUE(reopened.HasKey(key)) << key;
        EXPECT_EQ(reopened.GetString(key), value) << key;
    }
    EXPECT_FALSE(reopened.HasKey("missing"));
    EXPECT_EQ(reopened.GetString("missing"), std::nullopt);
    EXPECT_EQ(reopened.GetString("missing", "fallback"), "fallback");
    // A stored empty string is a value, so the fallback must not replace it.
    EXPECT_EQ(reopened.GetString("empty value", "fallback"), "");
    EXPECT_EQ(reopened.File(), file);
}

TEST_F(PreferencesTest, OverwritesAndTheDestructorSavePersist)
{
    {
        Preferences store(file);
        store.SetString("day", "1");
        ASSERT_TRUE(store.Save());
        store.SetString("day", "2");
        ASSERT_TRUE(store.Save());
        // These two changes have no Save after them; the destructor at the end of the block has to
        // write them.
        store.SetString("day", "3");
        store.SetString("card", "7");
    }
    Preferences reopened(file);
    EXPECT_EQ(reopened.GetString("day"), "3");
    EXPECT_EQ(reopened.GetString("card"), "7");
}

TEST_F(PreferencesTest, ChangesReachTheDiskOnlyWithSave)
{
    {
        Preferences store(file);
        store.SetString("kept", "1");
        store.SetString("other", "2");
        ASSERT_TRUE(store.Save());
    }
    // Each child leaves with _exit while its store is open: no destructor, as when the process is killed.
    EXPECT_EQ(RunInChild([&] {
                  Preferences store(file);
                  store.DeleteKey("kept");
                  store.SetString("unsaved", "x");
                  // The exit code carries the child's finding to the parent: 0 means the deletion
                  // was visible in memory at once. The parent then checks that the disk did not
                  // change.
                  _exit(store.HasKey("kept") ? 1 : 0);
              }),
              0);
    EXPECT_EQ(RunInChild([&] {
                  Preferences store(file);
                  store.DeleteAll();
                  _exit(store.HasKey("other") ? 1 : 0);
              }),
              0);
    {
        Preferences store(file);
        EXPECT_EQ(store.GetString("kept"), "1");
        EXPECT_EQ(store.GetString("other"), "2");
        EXPECT_FALSE(store.HasKey("unsaved"));
    }
    // The same deletion, this time with Save: it must last although this child skips the
    // destructor too.
    EXPECT_EQ(RunInChild([&] {
                  Preferences store(file);
                  store.DeleteKey("kept");
                  _exit(store.Save() ? 0 : 1);
              }),
              0);
    Preferences store(file);
    EXPECT_FALSE(store.HasKey("kept"));
    EXPECT_EQ(store.GetString("other"), "2");
}

TEST_F(PreferencesTest, DeleteAllClearsMemoryAtOnceAndTheDiskWithTheNextSave)
{
    {
        Preferences store(file);
        store.SetString("a", "1");
        store.SetString("b", "2");
        ASSERT_TRUE(store.Save());
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        // Set between DeleteAll and Save, so the save has to clear the old rows before it writes
        // the new ones; the other way round "a" and "c" would be lost.
        store.SetString("a", "new");
        store.SetString("c", "3");
        ASSERT_TRUE(store.Save());
    }
    Preferences reopened(file);
    EXPECT_EQ(reopened.GetString("a"), "new");
    EXPECT_FALSE(reopened.HasKey("b"));
    EXPECT_EQ(reopened.GetString("c"), "3");
}

TEST_F(PreferencesTest, AnEmptyFileBecomesAStore)
{
    // SQLite treats a file of zero bytes as a new, empty database, so this must not be reported as
    // a foreign file.
    WriteBytes(file, "");
    {
        CapturingLogSink log;
        Preferences store(file);
        store.SetString("a", "1");
        EXPECT_TRUE(store.Save());
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    }
    EXPECT_EQ(Preferences(file).GetString("a"), "1");
}

TEST_F(PreferencesTest, AFileThatIsNotOursIsLeftUntouchedAndTheStoreWorksInMemory)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // The second case holds just the 16 bytes that open an SQLite file, without the rest of the
    // header. The last two are valid databases, so the store has to look at the tables, and for
    // the last one at the columns, before it claims the file.
    const Case cases[] = {
        {"text", [](const auto& path) { WriteBytes(path, "player notes, not a database\n" + std::string(5000, 'n')); }},
        {"truncated database header", [](const auto& path) { WriteBytes(path, std::string("SQLite format 3\0", 16)); }},
        {"database of another program",
         [](const auto& path) {
             ExecSql(path, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ada', 12);");
         }},
        {"foreign table under our name",
         [](const auto& path) { ExecSql(path, "CREATE TABLE preferences (id INTEGER); INSERT INTO preferences VALUES (1);"); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove(file);
        testCase.make(file);
        // Taken before the store opens the file, since opening alone must not change a byte.
        const std::string before = ReadBytes(file);
        {
            CapturingLogSink log;
            Preferences store(file);
            ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
            EXPECT_NE(log.Texts(LogLevel::Error)[0].find(file.string()), std::string::npos);
            store.SetString("a", "1");
            EXPECT_EQ(store.GetString("a"), "1");
            store.DeleteKey("a");
            EXPECT_FALSE(store.HasKey("a"));
            store.SetString("b", "2");
            EXPECT_FALSE(store.Save());
            // One error from opening and one from the failed save.
            EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
            EXPECT_EQ(store.GetString("b"), "2");
        }
        // Compared after the store is gone, so a save attempted by its destructor, with "b" still
        // pending, is covered as well.
        EXPECT_EQ(ReadBytes(file), before);
        // A leftover -wal file would show that the store had started to use the foreign file as
        // its own database.
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    }
}

TEST_F(PreferencesTest, AFileThatCannotBeOpenedLeavesTheStoreInMemory)
{
    // A folder in the place of the file, and a file whose parent folder does not exist.
    const std::filesystem::path cases[] = {dataDir.Path() / "a folder", dataDir.Path() / "missing" / "p.sqlite"};
    std::filesystem::create_directory(cases[0]);
    for (const auto& path : cases) {
        SCOPED_TRACE(path.string());
        CapturingLogSink log;
        Preferences store(path);
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        store.SetString("a", "1");
        EXPECT_EQ(store.GetString("a"), "1");
        EXPECT_FALSE(store.Save());
    }
    EXPECT_TRUE(std::filesystem::is_directory(cases[0]));
    // Neither path may gain anything: the folder stays empty and the missing parent is not
    // created.
    EXPECT_TRUE(std::filesystem::is_empty(cases[0]));
    EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "missing"));
}

TEST_F(PreferencesTest, AFailedSaveKeepsTheChangesPendingForTheNextSave)
{
    {
        Preferences store(file);
        store.SetString("deleted", "old");
        ASSERT_TRUE(store.Save());
    }
    Preferences store(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // Takes SQLite's write lock at once and holds it, so the store's save cannot get it. The store
    // was opened earlier, which keeps the failure in Save and out of the opening.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // One write and one deletion, because both kinds of change have to stay pending after the
    // failure.
    store.SetString("kept", "1");
    store.DeleteKey("deleted");
    {
        CapturingLogSink log;
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // Nothing is set again after the failed save; this one must write what was kept.
    EXPECT_TRUE(store.Save());
    Preferences reopened(file);
    EXPECT_EQ(reopened.GetString("kept"), "1");
    EXPECT_FALSE(reopened.HasKey("deleted"));
}

// Running as root, a file mode does not stop writes; a write version newer than this SQLite knows does.
TEST_F(PreferencesTest, AReadOnlyStoreIsReadAndItsSavesFailWithoutLosingTheChanges)
{
    {
        Preferences store(file);
        store.SetString("GamesCount", "4");
        ASSERT_TRUE(store.Save());
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 18u);
    // SQLite knows write versions 1 and 2. With a higher one it opens the database read-only, and
    // as the read version in the next byte is unchanged, the contents stay readable.
    bytes[18] = 3; // the file format's write version
    WriteBytes(file, bytes);

    // Created before the store, so it captures the opening as well as both saves.
    CapturingLogSink log;
    Preferences store(file);
    EXPECT_EQ(store.GetString("GamesCount"), "4");
    EXPECT_NE(store.SaveProblem().find("read-only"), std::string::npos);
    store.SetString("GamesCount", "5");
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetString("GamesCount"), "5");
    // A single error for the opening and two failed saves together, so a read-only store does not
    // fill the log with repeats.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(PreferencesTest, DefaultOpensInTheDataDirectoryAndReopensAfterReset)
{
    const auto folder = dataDir.Path() / "nested" / "data";
    // The folder and its parent do not exist yet, so opening the default store has to create them.
    Engine::Paths::SetDataDir(folder);
    Preferences& store = Preferences::Default();
    EXPECT_EQ(&store, &Preferences::Default());
    EXPECT_EQ(store.File(), folder / "preferences.sqlite");
    store.SetString("a", "1");
    // No Save was called, so the reset itself has to write "a". The reference store is not used
    // past this point.
    Preferences::ResetDefault();
    EXPECT_EQ(Preferences(folder / "preferences.sqlite").GetString("a"), "1");

    // Opens a default store on the old folder again, so the next reset has one to replace after
    // the folder has moved.
    EXPECT_EQ(Preferences::Default().GetString("a"), "1");
    Engine::Paths::SetDataDir(dataDir.Path() / "moved");
    Preferences::ResetDefault();
    EXPECT_EQ(Preferences::Default().File(), dataDir.Path() / "moved" / "preferences.sqlite");
    EXPECT_FALSE(Preferences::Default().HasKey("a"));
    // Closes the default store while its folder still exists; otherwise it would outlive dataDir.
    Preferences::ResetDefault();
}

// Kills and reaps the child if the test stops early, so no writer is left looping.
struct ChildGuard {
    // Set to 0 once the child has been reaped. The destructor must then do nothing: the id may
    // belong to another process by then, and kill with 0 would signal the test's own process
    // group.
    pid_t pid;
    ~ChildGuard()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The round is part of the key, so entries of different rounds never overwrite each other; round
// 3, index 17 gives "round3/17".
std::string DurableKey(int round, std::int64_t index) { return "round" + std::to_string(round) + "/" + std::to_string(index); }

// Long enough, now and then, that one transaction spans several pages of the WAL.
std::string DurableValue(int round, std::int64_t index)
{
    // Depends on nothing but the two numbers, so the parent can recompute what the child wrote.
    // Round 1, index 1 gives 112648 % 9000 = 4648 filler characters, here 'b'.
    const auto size = static_cast<std::size_t>((index * 7919 + round * 104729) % 9000);
    return std::to_string(round) + ":" + std::to_string(index) + ":" + std::string(size, static_cast<char>('a' + index % 26));
}

// In each round a child saves entries in an endless loop and reports an index through a pipe once
// Save has returned, until the parent kills it at a random moment. The parent then opens the same
// file and requires every reported entry of this and all earlier rounds.
TEST_F(PreferencesTest, EverySaveThatReturnedSurvivesTheProcessBeingKilled)
{
    constexpr int Rounds = 80;
    // The fixed seed repeats the same delays on each run, though the moment a kill lands still
    // depends on scheduling.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    // Highest index reported in each round; -1 means no save was reported.
    std::vector<std::int64_t> lastReported(Rounds, -1);
    std::int64_t totalReported = 0;

    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            try {
                Preferences store(file);
                // Sent once the store is open. Being -1, it leaves lastReported unchanged if the
                // parent meets it while draining the pipe.
                const std::int64_t ready = -1;
                if (write(report[1], &ready, sizeof ready) != sizeof ready)
                    _exit(4);
                for (std::int64_t index = 0;; ++index) {
                    // The order of set, save and report is what the test rests on: an index sent
                    // before Save returned would promise an entry that may not be on disk.
                    store.SetString(DurableKey(round, index), DurableValue(round, index));
                    if (!store.Save())
                        _exit(2);
                    if (write(report[1], &index, sizeof index) != sizeof index)
                        _exit(4);
                }
            } catch (...) {
                _exit(3);
            }
        }
        ChildGuard guard{child};
        // While the parent holds a write end, reading the pipe never reaches its end, and the
        // draining loop below would block forever.
        close(report[1]);
        // Most kills fall among the saves; every eighth round kills the child while it may still be
        // opening the store, which then has to recover on the next open.
        std::int64_t index = 0;
        if (round % 8 != 7) {
            // Blocks until the child reports that its store is open, so the delay starts among the
            // saves.
            ASSERT_EQ(read(report[0], &index, sizeof index), static_cast<ssize_t>(sizeof index));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child has been reaped, so the guard must not signal that id again.
        guard.pid = 0;
        // A child that left by itself hit a failed save, an exception or a failed report, with the
        // exit code telling which.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

        // Reports are single writes below PIPE_BUF, so none is torn.
        ssize_t got;
        // Reports written before the kill stay in the pipe after the child's death. The loop reads
        // them to the end, repeats a read interrupted by a signal, and keeps the last index.
        while ((got = read(report[0], &index, sizeof index)) > 0 || (got < 0 && errno == EINTR))
            if (got == sizeof index)
                lastReported[round] = index;
        close(report[0]);
        // Indexes start at 0, so a last index of 4 means five saves and -1 adds none.
        totalReported += lastReported[round] + 1;

        // Opening the file after the kill must recover it without reporting an error.
        CapturingLogSink log;
        Preferences store(file);
        ASSERT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error)[0];
        // Earlier rounds are read again, so a recovery that dropped older entries would be caught
        // too.
        for (int earlier = 0; earlier <= round; ++earlier) {
            for (std::int64_t saved = 0; saved <= lastReported[earlier]; ++saved)
                ASSERT_EQ(store.GetString(DurableKey(earlier, saved)), DurableValue(earlier, saved))
                    << "saved in round " << earlier << " as entry " << saved;
        }
        // The kill may fall between a finished Save and its report. After a last report of 4,
        // entry 5 may therefore be absent or complete but not partial, and entry 6 cannot exist,
        // because the child reports 5 before it goes on.
        const std::int64_t unreported = lastReported[round] + 1;
        if (auto value = store.GetString(DurableKey(round, unreported))) {
            EXPECT_EQ(*value, DurableValue(round, unreported));
        }
        EXPECT_FALSE(store.HasKey(DurableKey(round, unreported + 1)));
    }
    // Otherwise the kills all came before the first save and the test proved nothing.
    EXPECT_GT(totalReported, Rounds);
}

} // namespace
