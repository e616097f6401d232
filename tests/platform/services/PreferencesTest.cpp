/*
 * Drives the SQLite-backed preferences store against real files and checks what reaches the disk,
 * what stays in memory and what is logged. A store reads its file when opened, takes changes in
 * memory and writes them with Save or in its destructor, so many tests close one store and open
 * another on the same path. Crashes are played by forked children that leave through _exit or are
 * killed, and other programs by plain SQLite connections or raw bytes. The later tests follow the
 * write-ahead log (WAL) beside the database: its size, its copying back and its recovery after
 * damage.
 */
#include "platform/services/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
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

class PreferencesTest : public ::testing::Test {
protected:
    TestSupport::TempDataDir dataDir;
    // Members are initialised in the order they are declared, so dataDir has to stand before this.
    std::filesystem::path file = dataDir.Path() / "preferences.sqlite";
};

// Gives the whole file byte for byte, or an empty string if it cannot be opened.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening truncates, so the old content is replaced. The unnamed stream closes at the end of the
// statement, and the bytes are there for the next reader.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs one or more statements over a connection of its own, as another program would. A failed
// assertion ends only this helper: the failure is recorded, but the calling test goes on.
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
        try {
            body();
        } catch (...) {
            // An exception must not climb into the test framework's copy in the child, which would
            // then go on running tests beside the parent.
            _exit(3);
        }
        // Unlike exit, this runs no exit handlers and flushes no buffers copied from the parent,
        // whose output would otherwise appear twice.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no exit status can equal, as those lie between 0
    // and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PreferencesTest, ValuesWrittenByOneStoreAreReadByTheNextOnTheSameFile)
{
    const std::string base64(240, 'Q');
    // Strings with a NUL inside are built with an explicit length, because a plain literal would
    // be cut at the NUL: "nul", the NUL and "inside" make 10 bytes. The empty key and the empty
    // value are ordinary entries.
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
    // A stored empty value counts as present, so the fallback is not used; only a missing key
    // brings it in.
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
        // No Save follows these two, so only the destructor at the end of the block can write
        // them.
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
        // This store is closed before the first fork below. An SQLite connection must not be
        // carried across a fork, so every child opens its own.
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
                  // The child's own memory already lacks the key. Leaving here without Save must
                  // lose both the deletion and the new value.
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
        // The file still holds the last saved state: the changes of both children are gone.
        Preferences store(file);
        EXPECT_EQ(store.GetString("kept"), "1");
        EXPECT_EQ(store.GetString("other"), "2");
        EXPECT_FALSE(store.HasKey("unsaved"));
    }
    // The counterpart: the same deletion with a Save before the abrupt exit must last.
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
        // The clearing and the two values set after it go to the disk with one Save. The old rows
        // have to go first: "a" must end as "new" and not be swept away, while "b" must be gone.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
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
    WriteBytes(file, "");
    {
        CapturingLogSink log;
        Preferences store(file);
        store.SetString("a", "1");
        EXPECT_TRUE(store.Save());
        // Only errors are ruled out, since setting up an empty file logs a warning, as a later
        // test checks.
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    }
    EXPECT_EQ(Preferences(file).GetString("a"), "1");
}

// Files the store must recognise as foreign, from plain text to a database that has a preferences
// table with other columns. In each case it logs an error, leaves the file alone and goes on in
// memory, where setting, reading and deleting still work but Save returns false.
TEST_F(PreferencesTest, AFileThatIsNotOursIsLeftUntouchedAndTheStoreWorksInMemory)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"text", [](const auto& path) { WriteBytes(path, "player notes, not a database\n" + std::string(5000, 'n')); }},
        {"truncated database header", [](const auto& path) { WriteBytes(path, std::string("SQLite format 3\0", 16)); }},
        {"database of another program",
         [](const auto& path) {
             ExecSql(path, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ada', 12);");
         }},
        {"one empty page of another program",
         [](const auto& path) { ExecSql(path, "PRAGMA application_id=7; PRAGMA user_version=3;"); }},
        {"foreign table under our name",
         [](const auto& path) { ExecSql(path, "CREATE TABLE preferences (id INTEGER); INSERT INTO preferences VALUES (1);"); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Without this the SQL of a case would run on the file left by the case before it.
        std::filesystem::remove(file);
        testCase.make(file);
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
            // One error came from opening and the refused Save adds the second.
            EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
            EXPECT_EQ(store.GetString("b"), "2");
        }
        // Compared after the store is destroyed, with "b" still unsaved, so the destructor must
        // not write to the foreign file either.
        EXPECT_EQ(ReadBytes(file), before);
        // Opening a database in WAL mode would leave this companion file beside it, and turning
        // that mode on would change the database's own header.
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    }
}

TEST_F(PreferencesTest, AFileThatCannotBeOpenedLeavesTheStoreInMemory)
{
    // A folder standing where the file should be, and a file whose parent folder does not exist.
    // The store must not create that parent, as the last check shows.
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
    // Takes SQLite's single write lock and holds it, so the store can still read but its Save
    // cannot start a transaction.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // One value to write and one key to delete: both kinds of change must survive the failed Save.
    store.SetString("kept", "1");
    store.DeleteKey("deleted");
    {
        CapturingLogSink log;
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // Nothing is set again before this, so what it writes are the changes kept from the failed
    // attempt.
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
    // The store is closed by now and its WAL folded back, so the file alone holds the value that
    // is read further down.
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 18u);
    bytes[18] = 3; // the file format's write version
    WriteBytes(file, bytes);

    CapturingLogSink log;
    Preferences store(file);
    EXPECT_EQ(store.GetString("GamesCount"), "4");
    EXPECT_NE(store.SaveProblem().find("read-only"), std::string::npos);
    store.SetString("GamesCount", "5");
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetString("GamesCount"), "5");
    // One line covers the opening and both failed saves, so a game that saves after each turn does
    // not fill the log.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(PreferencesTest, DefaultOpensInTheDataDirectoryAndReopensAfterReset)
{
    const auto folder = dataDir.Path() / "nested" / "data";
    // This folder does not exist yet, and the default store must be able to open in it. A store
    // built directly on a path does not create the parent folder.
    Engine::Paths::SetDataDir(folder);
    Preferences& store = Preferences::Default();
    EXPECT_EQ(&store, &Preferences::Default());
    EXPECT_EQ(store.File(), folder / "preferences.sqlite");
    store.SetString("a", "1");
    // Destroys the default store, which saves "a" without a call to Save. The reference above
    // dangles from here on and must not be used again.
    Preferences::ResetDefault();
    EXPECT_EQ(Preferences(folder / "preferences.sqlite").GetString("a"), "1");

    EXPECT_EQ(Preferences::Default().GetString("a"), "1");
    // A new data folder does not move a default store that is already open; it counts from the
    // next call of Default after a reset.
    Engine::Paths::SetDataDir(dataDir.Path() / "moved");
    Preferences::ResetDefault();
    EXPECT_EQ(Preferences::Default().File(), dataDir.Path() / "moved" / "preferences.sqlite");
    EXPECT_FALSE(Preferences::Default().HasKey("a"));
    // Leaves no default store open on this test's folder.
    Preferences::ResetDefault();
}

// The error code overload does not throw, so a missing file counts as 0 bytes. For a WAL this
// makes "deleted" and "empty" the same answer.
std::uintmax_t SizeOrZero(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// A file that never held a table of ours (what a first launch of an earlier build left when it was
// killed between its first write and its first commit) is set up as a store, with a warning.
TEST_F(PreferencesTest, AFileThatNeverHeldAStoreBecomesAStoreWithAWarning)
{
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* logged;
    } cases[] = {
        {"an empty file", [](const auto& path) { WriteBytes(path, ""); }, "is empty (0 bytes)"},
        {"one page in WAL mode and nothing committed",
         [](const auto& path) { ExecSql(path, "PRAGMA journal_mode=WAL;"); }, "holds no preferences table"},
        {"one page with our application id", [](const auto& path) { ExecSql(path, "PRAGMA application_id=1364218438;"); },
         "holds no preferences table"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The empty suffix is the database itself. A -wal or -shm left by the previous case would
        // otherwise be taken as part of the new file.
        for (const char* companion : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + companion);
        testCase.make(file);
        {
            CapturingLogSink log;
            Preferences store(file);
            // The streamed text is evaluated only when the assertion fails, so taking the first
            // element of an empty list does not happen on success.
            EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error)[0];
            ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
            // The space after the name makes the match end there, so a warning about a companion
            // such as the -wal would not pass.
            EXPECT_NE(log.Texts(LogLevel::Warning)[0].find(file.string() + " "), std::string::npos);
            EXPECT_NE(log.Texts(LogLevel::Warning)[0].find(testCase.logged), std::string::npos)
                << log.Texts(LogLevel::Warning)[0];
            EXPECT_EQ(store.SaveProblem(), "");
            store.SetString("a", "1");
            EXPECT_TRUE(store.Save());
        }
        // A fresh sink after the first store is closed, since that store's warning must not be
        // counted against the second launch.
        CapturingLogSink log;
        EXPECT_EQ(Preferences(file).GetString("a"), "1");
        EXPECT_TRUE(log.Lines().empty()) << "the second launch meets a store";
    }
}

// Killed while the first launch sets the store up, a process leaves at most the file it was making
// under another name; the next launch makes the store anew, quietly.
TEST_F(PreferencesTest, AStoreIsCreatedWholeOrNotAtAll)
{
    {
        CapturingLogSink log;
        Preferences store(file);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(std::filesystem::exists(file)) << "created before the first save";
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));
    }
    std::filesystem::remove(file);
    // Plays the remains of an interrupted creation: a valid 16-byte header followed by rubbish,
    // with a broken journal. SQLite would tie a journal of that name to a database being built
    // under the same name, so both have to go before the new one is made.
    WriteBytes(file.string() + ".new", std::string("SQLite format 3\0", 16) + std::string(100, 'x'));
    WriteBytes(file.string() + ".new-journal", "half a journal");
    CapturingLogSink log;
    Preferences store(file);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    store.SetString("a", "1");
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".new-journal"));
}

// Six values a save, as one answer writes them, saved without a pause: the WAL is folded back as it
// goes, in a process that closes its store and in one that is killed.
TEST_F(PreferencesTest, TheWalStaysWithinAFewHundredKilobytesHoweverManySaves)
{
    // That is 716800 bytes. With 4120 bytes to a frame, a page and its header, it leaves room for
    // 173 frames.
    constexpr std::uintmax_t Bound = 700 * 1024;
    constexpr int Saves = 3000;
    const auto save = [](Preferences& store, int turn) {
        for (const char* key : {"FinanceCount", "AuthorityCount", "CrimeCount", "MilitaryCount", "ScienceCount"})
            store.SetString(key, std::to_string(turn % 97));
        // The turn number makes this value differ at every save, so no save is without a change,
        // even where a counter repeats.
        store.SetString("AnsweredQuestion", std::to_string(turn) + std::string(300, 'q'));
        return store.Save();
    };
    std::uintmax_t largest = 0;
    {
        Preferences store(file);
        for (int turn = 0; turn < Saves; ++turn) {
            ASSERT_TRUE(save(store, turn));
            // Measured after every save, because the size at the end alone would not show a peak
            // in between.
            largest = std::max(largest, SizeOrZero(file.string() + "-wal"));
        }
        EXPECT_LE(largest, Bound);
    }
    EXPECT_EQ(SizeOrZero(file.string() + "-wal"), 0u) << "a closed store folds its WAL back";

    // A reader of the database file alone sees what was saved: the checkpoints really copied it.
    const auto sawLastTurn = [&](int turn) {
        // Copies the database without its -wal, so a value found in the copy must have been
        // written into the database file itself.
        const auto copy = dataDir.Path() / "copy.sqlite";
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(copy.string().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = 'FinanceCount'", -1, &statement, nullptr);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        // Without a row the text is empty, which equals no turn number, so the comparison below
        // fails. The column's memory belongs to the statement and is copied before finalize.
        const std::string value = found ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) : "";
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value == std::to_string(turn % 97);
    };
    // The last turn is 2999, and 2999 % 97 is 89, so the copy must hold "89".
    EXPECT_TRUE(sawLastTurn(Saves - 1));

    EXPECT_EQ(RunInChild([&] {
                  Preferences store(file);
                  std::uintmax_t most = 0;
                  for (int turn = 0; turn < Saves; ++turn) {
                      // Exit status 2 means a failed save and 1 a WAL that grew too large, so a
                      // failure shows which it was.
                      if (!save(store, turn))
                          _exit(2);
                      most = std::max(most, SizeOrZero(file.string() + "-wal"));
                  }
                  _exit(most <= Bound ? 0 : 1); // killed: nothing is closed
              }),
              0);
    // The killed child could not fold its WAL on closing, so this is the size a crash leaves for
    // the next launch.
    EXPECT_LE(SizeOrZero(file.string() + "-wal"), Bound);
    // More than a single 4096-byte page, so the table's content is in the database and not in the
    // WAL alone.
    EXPECT_GT(SizeOrZero(file), 4096u);
    Preferences reopened(file);
    EXPECT_EQ(reopened.GetString("FinanceCount"), std::to_string((Saves - 1) % 97));
}

// File modes stop only a user other than root, so as root the child runs as "nobody".
void BecomeAnOrdinaryUser(const std::filesystem::path& folder)
{
    // Call this only in a forked child: giving up root cannot be undone, and a failure ends the
    // process.
    if (geteuid() != 0)
        return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (chown(entry.path().c_str(), 65534, 65534) != 0)
            _exit(20);
    // The order matters. Ownership and group are changed while the process is still root; after
    // setuid it has no right to do either.
    if (chown(folder.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
        _exit(21);
}

// SQLite makes the -shm with the store's mode; a store that was read-only for one launch left a
// read-only -shm that failed every save once the store was writable again.
TEST_F(PreferencesTest, AStoreWritableAgainSavesThoughItsShmWasLeftReadOnly)
{
    const std::string shm = file.string() + "-shm";
    // Each step has an exit status of its own, so the number in a failure names the step that went
    // wrong.
    EXPECT_EQ(RunInChild([&] {
                  BecomeAnOrdinaryUser(dataDir.Path());
                  {
                      Preferences store(file);
                      store.SetString("a", "1");
                      if (!store.Save())
                          _exit(10);
                  }
                  // Read-only for the next launch, as its owner sees it; the -shm made during that
                  // launch takes over this mode.
                  chmod(file.c_str(), 0400);
                  {
                      CapturingLogSink log;
                      Preferences store(file);
                      if (store.GetString("a") != "1" || store.SaveProblem() != file.string() + " is read-only")
                          _exit(11);
                  }
                  if (access(shm.c_str(), F_OK) != 0 || access(shm.c_str(), W_OK) == 0)
                      _exit(12); // the fixture no longer shows the fault
                  // The database is writable again but the -shm is not. The next store has to deal
                  // with that by itself, save, and log no error.
                  chmod(file.c_str(), 0600);
                  {
                      CapturingLogSink log;
                      Preferences store(file);
                      store.SetString("a", "2");
                      if (!store.Save() || !store.SaveProblem().empty() || !log.Texts(LogLevel::Error).empty())
                          _exit(13);
                  }
                  _exit(Preferences(file).GetString("a") == "2" ? 0 : 14);
              }),
              0);

    // The rest needs files of two different owners, which only root can set up.
    if (geteuid() != 0)
        return;
    // A -shm of another user cannot get its mode back: the store is read, and the -shm is named.
    {
        Preferences store(file);
        store.SetString("b", "1");
        ASSERT_TRUE(store.Save());
    }
    WriteBytes(shm, std::string(32768, '\0'));
    // Owned by root and read-only for all: the child may neither write to it nor change its mode,
    // since only the owner can do that.
    ASSERT_EQ(chown(shm.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(shm.c_str(), 0444), 0);
    EXPECT_EQ(RunInChild([&] {
                  // BecomeAnOrdinaryUser would hand over everything in the folder, the -shm
                  // included. Here only the folder and the database change hands, so the -shm
                  // stays root's.
                  if (chown(dataDir.Path().c_str(), 65534, 65534) != 0 || chown(file.c_str(), 65534, 65534) != 0 ||
                      setgid(65534) != 0 || setuid(65534) != 0)
                      _exit(21);
                  CapturingLogSink log;
                  Preferences store(file);
                  const auto errors = log.Texts(LogLevel::Error);
                  if (errors.size() != 1 || errors[0].find(shm + " is read-only") == std::string::npos)
                      _exit(30);
                  // The text must begin with the name of the -shm, so the player is not sent to
                  // the database file, which is writable.
                  if (store.SaveProblem().find(shm + " is read-only") != 0)
                      _exit(31);
                  store.SetString("b", "2");
                  // Here a successful save is the failure: the store must refuse while the -shm
                  // cannot be written.
                  _exit(store.Save() ? 32 : 0);
              }),
              0);
}

// Past a few dozen WAL pages the store's own thread copies the WAL into the database, with no further
// save to prompt it: a reader of the database file alone soon finds the last save there.
TEST_F(PreferencesTest, TheBackgroundCheckpointCopiesTheWalIntoTheDatabase)
{
    Preferences store(file);
    // Each save changes a row and so adds at least one page to the WAL, which takes 70 saves past
    // the few dozen that wake the thread.
    for (int turn = 0; turn < 70; ++turn) {
        store.SetString("entry" + std::to_string(turn), std::string(1500, static_cast<char>('a' + turn % 26)));
        ASSERT_TRUE(store.Save());
    }
    // That is 659200 bytes. Had the WAL reached this size, a save might have done the copying
    // itself and the test would say nothing about the background thread.
    ASSERT_LT(SizeOrZero(file.string() + "-wal"), 160u * (4096 + 24)) << "the save's own thread had to fold it";
    const auto copy = dataDir.Path() / "copy.sqlite";
    bool found = false;
    // The copying happens at a moment the test cannot know, so it polls every 5 milliseconds and
    // gives up after 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!found && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copy.string().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // The copy may be taken while the thread is writing and so be inconsistent. A query that
        // fails is therefore read as "not yet" and tried again with a new copy.
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM preferences WHERE key = 'entry69'", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            found = sqlite3_column_int(statement, 0) == 1;
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    EXPECT_TRUE(found) << "the database file never received the WAL";
}

// Commits written by a process that is then killed, so they stay in the WAL.
void CommitInChild(const std::filesystem::path& file, int commits)
{
    ASSERT_EQ(RunInChild([&] {
                  sqlite3* db = nullptr;
                  // With automatic checkpoints off, SQLite does not copy the WAL back by itself,
                  // so all the commits are still in it at the end.
                  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK ||
                      sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) != SQLITE_OK)
                      _exit(1);
                  for (int count = 1; count <= commits; ++count) {
                      // Always the same key, and each statement commits by itself, so a commit
                      // rewrites one page and adds exactly one frame.
                      const std::string sql = "INSERT INTO preferences VALUES ('GamesCount', '" + std::to_string(count) +
                                              "') ON CONFLICT (key) DO UPDATE SET value = excluded.value";
                      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                          _exit(1);
                  }
                  // Leaves without sqlite3_close, because closing the last connection would fold
                  // the WAL back and delete it.
                  _exit(0);
              }),
              0);
}

TEST_F(PreferencesTest, AWalDamagedInTheMiddleIsKeptAsideAndToldWhileATornTailIsNot)
{
    constexpr int Commits = 25;
    // A frame is a 24-byte header and one 4096-byte page. The file starts with a 32-byte header of
    // its own, so 25 commits make 32 + 25 * 4120 = 103032 bytes.
    constexpr std::size_t Frame = 24 + 4096;
    // Frame 10 follows nine whole frames, so the flipped byte is at 32 + 9 * 4120 + 24 + 100 =
    // 37236, inside its page. Damage with whole commits after it means lost saves and must be
    // told. A last frame that is cut short or blank is what an interrupted write leaves, and
    // passes in silence.
    const struct {
        const char* name;
        std::function<void(std::string&)> damage;
        bool told;
    } cases[] = {
        {"a byte flipped in frame 10", [](std::string& wal) { wal[32 + 9 * Frame + 24 + 100] ^= 0x5a; }, true},
        {"a damaged header checksum", [](std::string& wal) { wal[28] ^= 0x01; }, true},
        {"a torn last frame", [](std::string& wal) { wal.resize(wal.size() - 1000); }, false},
        {"a last commit frame whose page never arrived",
         [](std::string& wal) { std::fill(wal.end() - 4096, wal.end(), '\0'); }, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Clears the database, its companions and a .damaged copy from the case before, so each
        // check below sees only its own files.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir.Path()))
            std::filesystem::remove(entry.path());
        { Preferences(file).SetString("GamesCount", "0"); }
        CommitInChild(file, Commits);
        const std::filesystem::path walFile = file.string() + "-wal";
        std::string wal = ReadBytes(walFile);
        // The damage functions count on this layout; with another number of frames their offsets
        // would hit something else.
        ASSERT_EQ(wal.size(), 32 + Commits * Frame) << "one frame a commit";
        testCase.damage(wal);
        WriteBytes(walFile, wal);

        CapturingLogSink log;
        Preferences store(file);
        // The value is the number of the last commit recovered: 0 comes from the store made before
        // the commits, and -1 means no value at all.
        const int found = std::stoi(store.GetString("GamesCount", "-1"));
        const auto errors = log.Texts(LogLevel::Error);
        if (!testCase.told) {
            // Only the commit in the broken last frame is missing, so 24 of the 25 are read.
            EXPECT_EQ(found, Commits - 1);
            EXPECT_TRUE(errors.empty()) << errors[0];
            EXPECT_EQ(store.RestoreProblem(), "");
            EXPECT_FALSE(store.TakeRestoreProblemNotice());
            EXPECT_FALSE(std::filesystem::exists(walFile.string() + ".damaged"));
            continue;
        }
        EXPECT_LT(found, Commits - 1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(walFile.string() + " is damaged at frame "), std::string::npos) << errors[0];
        // The message must count what was lost: if commit 9 is the last one recovered, it has to
        // speak of 25 - 9 = 16 later commits. A missing value is counted like 0.
        EXPECT_NE(errors[0].find(std::to_string(Commits - std::max(found, 0)) + " later commits"), std::string::npos)
            << errors[0];
        EXPECT_EQ(ReadBytes(walFile.string() + ".damaged"), wal) << "the WAL as it was found is kept";
        EXPECT_NE(store.RestoreProblem(), "");
        EXPECT_TRUE(store.TakeRestoreProblemNotice());
        // Taking the notice uses it up, so the player is told a single time.
        EXPECT_FALSE(store.TakeRestoreProblemNotice()) << "told once";
        EXPECT_EQ(store.SaveProblem(), "") << "saving goes on";
        store.SetString("GamesCount", "26");
        EXPECT_TRUE(store.Save());
    }
}

// Kills and reaps the child if the test stops early, so no writer is left looping.
struct ChildGuard {
    // Set to 0 once the child is reaped, because the system may then give the number to another
    // process, which the destructor must not kill.
    pid_t pid;
    ~ChildGuard()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Key and value follow from the round and the index alone, so the parent can work out what the
// child must have saved without being sent it.
std::string DurableKey(int round, std::int64_t index) { return "round" + std::to_string(round) + "/" + std::to_string(index); }

// Long enough, now and then, that one transaction spans several pages of the WAL.
std::string DurableValue(int round, std::int64_t index)
{
    // Between 0 and 8999 characters. Round 1, index 2 gives (15838 + 104729) % 9000 = 3567;
    // anything above 4096 cannot fit in one page.
    const auto size = static_cast<std::size_t>((index * 7919 + round * 104729) % 9000);
    return std::to_string(round) + ":" + std::to_string(index) + ":" + std::string(size, static_cast<char>('a' + index % 26));
}

TEST_F(PreferencesTest, EverySaveThatReturnedSurvivesTheProcessBeingKilled)
{
    constexpr int Rounds = 80;
    // A fixed seed gives the same delays in every run, though where a kill falls among the saves
    // still depends on the machine.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    // The last index each child reported; -1 means none. Indexes start at 0 and rise by one, so
    // everything up to this number was saved.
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
                // Sent as soon as the store is open, before any save. Being -1, it leaves the
                // record of saved entries unchanged when it is read later.
                const std::int64_t ready = -1;
                if (write(report[1], &ready, sizeof ready) != sizeof ready)
                    _exit(4);
                for (std::int64_t index = 0;; ++index) {
                    store.SetString(DurableKey(round, index), DurableValue(round, index));
                    if (!store.Save())
                        _exit(2);
                    // Written only after Save has returned true, so each number in the pipe stands
                    // for an entry that must be found again.
                    if (write(report[1], &index, sizeof index) != sizeof index)
                        _exit(4);
                }
            } catch (...) {
                _exit(3);
            }
        }
        // Stands before the next assertion, since a failed one returns from the test at once with
        // the child still looping.
        ChildGuard guard{child};
        // While the parent holds this end open, the draining loop below would wait for ever,
        // because the pipe would not report its end.
        close(report[1]);
        // Most kills fall among the saves; every eighth round kills the child while it may still be
        // opening the store, which then has to recover on the next open.
        std::int64_t index = 0;
        if (round % 8 != 7) {
            ASSERT_EQ(read(report[0], &index, sizeof index), static_cast<ssize_t>(sizeof index));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        guard.pid = 0;
        // An exit of its own would mean a failed save, a broken pipe or an exception, and the
        // round would not have tested a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

        // Reports are single writes below PIPE_BUF, so none is torn.
        ssize_t got;
        // What the child wrote stays in the pipe after its death. The loop reads up to the end of
        // the pipe, tries again after an interrupting signal, and keeps the last index.
        while ((got = read(report[0], &index, sizeof index)) > 0 || (got < 0 && errno == EINTR))
            if (got == sizeof index)
                lastReported[round] = index;
        close(report[0]);
        // Index 0 is the first save, so the count is one more than the last index, and a round
        // with nothing reported adds 0.
        totalReported += lastReported[round] + 1;

        CapturingLogSink log;
        Preferences store(file);
        ASSERT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error)[0];
        // Goes through the earlier rounds too, since a later crash and recovery must not damage
        // what was saved long before.
        for (int earlier = 0; earlier <= round; ++earlier) {
            for (std::int64_t saved = 0; saved <= lastReported[earlier]; ++saved)
                ASSERT_EQ(store.GetString(DurableKey(earlier, saved)), DurableValue(earlier, saved))
                    << "saved in round " << earlier << " as entry " << saved;
        }
        // The kill may fall between a Save that succeeded and its report, so this entry may be
        // there or not, but if it is, its value must be whole.
        const std::int64_t unreported = lastReported[round] + 1;
        if (auto value = store.GetString(DurableKey(round, unreported))) {
            EXPECT_EQ(*value, DurableValue(round, unreported));
        }
        // The child starts on an entry only after reporting the one before it, so nothing beyond
        // the first unreported entry can exist.
        EXPECT_FALSE(store.HasKey(DurableKey(round, unreported + 1)));
    }
    // Otherwise the kills all came before the first save and the test proved nothing.
    EXPECT_GT(totalReported, Rounds);
}

} // namespace
