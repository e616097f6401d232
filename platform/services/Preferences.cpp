#include "platform/services/Preferences.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

// Written into every store we create. A database that holds tables but not this mark belongs to some
// other program: we never write to it.
constexpr int StoreApplicationId = 0x51505246;

// Another process holding the write lock (a second game instance) finishes within microseconds; a
// longer wait would only stall the frame, and a failed save stays pending for the next one.
constexpr int BusyTimeoutMilliseconds = 200;

// SQLite's own checkpoint would run inside a save once the WAL holds 1000 pages and stall that frame
// for milliseconds; ours starts on a background thread much earlier, while folding back is cheap. An
// answer adds about four pages, and the game's second between answers is ample for the thread.
constexpr int CheckpointAfterWalPages = 64;
// Only a writer that never pauses outruns the thread; past this many pages the save's own thread folds
// the WAL back once, so the WAL stays within a few hundred KB however the store is written.
constexpr int MostWalPages = 160;
// At a restart the WAL file is cut back to what the thread's pace needs.
constexpr int KeptWalBytes = CheckpointAfterWalPages * (4096 + 24) + 32;

struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

using StringMap = std::unordered_map<std::string, std::string, TransparentHash, std::equal_to<>>;
using StringSet = std::unordered_set<std::string, TransparentHash, std::equal_to<>>;

// An empty view may carry a null pointer, which SQLite would store as NULL instead of an empty text.
int BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// Folds the WAL back into the database on its own thread and its own connection. In WAL mode a
// passive checkpoint never blocks the writer, so saves on the game's thread keep their cost.
class Checkpointer {
public:
    explicit Checkpointer(std::string file) : file(std::move(file)) {}
    ~Checkpointer()
    {
        if (!thread.joinable())
            return;
        // A forked child has the object but not the thread (nor a usable mutex): leave both alone.
        if (owner != getpid()) {
            thread.detach();
            return;
        }
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    void Request()
    {
        if (!thread.joinable()) {
            owner = getpid();
            thread = std::thread([this] { Run(); });
        }
        bool waiting = false;
        {
            std::lock_guard lock(mutex);
            waiting = !requested && !running;
            requested = true;
        }
        // A running thread looks for a new request when it is done.
        if (waiting)
            wake.notify_one();
    }

    // Returns once the thread folds nothing back, dropping a request it has not begun.
    void WaitUntilIdle()
    {
        std::unique_lock lock(mutex);
        requested = false;
        idle.wait(lock, [this] { return !running; });
    }

private:
    void Run()
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            db = nullptr;
        } else {
            sqlite3_busy_timeout(db, BusyTimeoutMilliseconds);
        }
        bool seesWal = false;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return requested || stopping; });
            if (stopping)
                break;
            requested = false;
            running = true;
            lock.unlock();
            // A connection opens the WAL only when it first reads; until then a checkpoint on it is a
            // silent no-op.
            if (db && !seesWal)
                seesWal = sqlite3_exec(db, "PRAGMA synchronous=NORMAL; SELECT count(*) FROM sqlite_schema", nullptr,
                                       nullptr, nullptr) == SQLITE_OK;
            if (seesWal)
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
            running = false;
            idle.notify_all();
        }
        lock.unlock();
        sqlite3_close_v2(db);
    }

    std::string file;
    std::thread thread;
    pid_t owner = 0;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    bool requested = false;
    bool running = false;
    bool stopping = false;
};

std::uint32_t BigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

// The running checksum of a WAL: pairs of 32-bit words, read in the byte order the WAL's magic names.
void WalChecksum(bool bigEndian, const unsigned char* bytes, std::size_t size, std::array<std::uint32_t, 2>& sum)
{
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        std::uint32_t first = BigEndian32(bytes + at), second = BigEndian32(bytes + at + 4);
        if (!bigEndian) {
            first = __builtin_bswap32(first);
            second = __builtin_bswap32(second);
        }
        sum[0] += first + sum[1];
        sum[1] += second + sum[0];
    }
}

// What a WAL holds that SQLite will not apply. SQLite replays frames up to the first whose checksum
// fails and drops the rest without a word. A process killed inside a commit leaves such a tail too,
// but a tail never holds a later commit: a commit frame past the break that still carries this WAL's
// salts means whole commits would be lost, which is damage.
struct WalDamage {
    std::uint64_t brokenFrame = 0; // counted from 1
    int lostCommits = 0;
};

std::optional<WalDamage> FindWalDamage(const std::filesystem::path& wal)
{
    std::ifstream in(wal, std::ios::binary);
    std::array<unsigned char, 32> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
        return std::nullopt;
    const std::uint32_t magic = BigEndian32(header.data());
    const std::uint32_t pageSize = BigEndian32(header.data() + 8);
    const bool bigEndian = (magic & 1) != 0;
    std::array<std::uint32_t, 2> sum{};
    WalChecksum(bigEndian, header.data(), 24, sum);
    bool intact = (magic & ~1u) == 0x377f0682 && pageSize >= 512 && pageSize <= 65536 &&
                  (pageSize & (pageSize - 1)) == 0 && sum[0] == BigEndian32(header.data() + 24) &&
                  sum[1] == BigEndian32(header.data() + 28);
    const std::size_t frameSize = 24 + (intact ? pageSize : 4096);
    std::vector<unsigned char> frame(frameSize);
    WalDamage damage;
    bool brokenFrameCommits = false;
    for (std::uint64_t number = 1; in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frameSize));
         ++number) {
        const bool ours = std::memcmp(frame.data() + 8, header.data() + 16, 8) == 0;
        if (intact) {
            std::array<std::uint32_t, 2> next = sum;
            WalChecksum(bigEndian, frame.data(), 8, next);
            WalChecksum(bigEndian, frame.data() + 24, frameSize - 24, next);
            if (ours && BigEndian32(frame.data()) != 0 && next[0] == BigEndian32(frame.data() + 16) &&
                next[1] == BigEndian32(frame.data() + 20)) {
                sum = next;
                continue;
            }
            intact = false;
            damage.brokenFrame = number;
            brokenFrameCommits = ours && BigEndian32(frame.data() + 4) != 0;
            continue;
        }
        if (damage.brokenFrame == 0)
            damage.brokenFrame = number; // a damaged header: SQLite applies no frame at all
        if (ours && BigEndian32(frame.data() + 4) != 0)
            ++damage.lostCommits;
    }
    if (damage.lostCommits == 0)
        return std::nullopt;
    // Damage, not a tail: the commit that broke is lost with the rest.
    damage.lostCommits += brokenFrameCommits ? 1 : 0;
    return damage;
}

std::string SystemError() { return std::strerror(errno); }

} // namespace

struct Preferences::Impl {
    std::filesystem::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    // Always the stored entries with the pending changes applied, so reads never touch the disk.
    StringMap values;
    // Keys set or deleted since the last save; their current state is in `values`.
    StringSet pendingKeys;
    bool pendingDeleteAll = false;
    // What each key held at the last save (absent: not there), taken at its first change since.
    std::unordered_map<std::string, std::optional<std::string>, TransparentHash, std::equal_to<>> saved;

    std::string saveProblem;
    bool saveProblemNoticed = false;
    bool saveFailureLogged = false; // until a save works again
    std::string restoreProblem;
    bool restoreProblemNoticed = false;
    std::unique_ptr<Checkpointer> checkpointer;

    bool HasPending() const { return pendingDeleteAll || !pendingKeys.empty(); }
    std::string ErrorText() const;
    // The system's error at the step of a save that failed: SQLite keeps it only for some of its calls.
    int failureErrno = 0;

    void Open();
    bool Connect(const std::string& name, int flags);
    bool CreateStore(const std::string& name);
    std::string SetAsideDamagedWal(const std::string& name);
    std::string MendCompanionModes(const std::string& name);
    bool NeverSetUp(int pageCount, int applicationId);
    void OpenForReadingOnly(const std::string& problem);
    void Close();
    void FallBackToMemory(std::string_view problem);
    bool QueryInt(const char* sql, int& result);
    bool QueryText(const char* sql, std::string& result);
    bool Load();
    bool Prepare(const char* sql, sqlite3_stmt*& statement);
    bool Save();
    bool WritePending();
    void Remember(std::string_view key);
    void ForgetSavedState();
    void SetSaveProblem(std::string problem);
    bool IsOurs(int pageCount, int applicationId);
    static int OnWalCommit(void* self, sqlite3*, const char*, int pages);
};

// SQLite's message, and for a failed system call the system's reason ("disk I/O error: File too large").
std::string Preferences::Impl::ErrorText() const
{
    if (!db)
        return "out of memory";
    std::string text = sqlite3_errmsg(db);
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    const int system = sqlite3_system_errno(db) != 0 ? sqlite3_system_errno(db) : failureErrno;
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && system != 0)
        text += std::string(": ") + std::strerror(system);
    return text;
}

bool Preferences::Impl::Connect(const std::string& name, int flags)
{
    if (sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return false;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeoutMilliseconds);
    return true;
}

// The store is set up whole in a file of its own and only then given its name, so no process killed
// during a first launch can leave a half-made store behind: the name holds a finished store or nothing.
bool Preferences::Impl::CreateStore(const std::string& name)
{
    const std::string made = name + ".new";
    for (const char* companion : {"", "-journal", "-wal", "-shm"})
        ::unlink((made + companion).c_str());
    sqlite3* setup = nullptr;
    // Nobody reads the file before it is renamed, so it needs no journal and no sync until then.
    const std::string schema = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                               "PRAGMA application_id=" + std::to_string(StoreApplicationId) + ";"
                               "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                               "WITHOUT ROWID;"
                               "PRAGMA journal_mode=WAL;";
    bool created = sqlite3_open_v2(made.c_str(), &setup, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                       SQLITE_OK &&
                   sqlite3_exec(setup, schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    std::string problem;
    if (!created) {
        problem = setup ? sqlite3_errmsg(setup) : "out of memory";
        if (setup && sqlite3_system_errno(setup) != 0)
            problem += std::string(": ") + std::strerror(sqlite3_system_errno(setup));
    }
    if (sqlite3_close(setup) != SQLITE_OK && created) {
        created = false;
        problem = "it cannot be closed";
    }
    if (created) {
        // The one sync of a first launch: the finished file reaches the disk before its name does.
        if (const auto failure = AtomicFile::Publish(made, name)) {
            created = false;
            problem = *failure;
        }
    }
    if (!created) {
        ::unlink(made.c_str());
        FallBackToMemory("cannot be created (" + problem + ")");
    }
    return created;
}

// SQLite replays a damaged WAL only up to the damage and the next commit overwrites the rest, so a
// copy is kept first. Without a copy the store is only read, so the WAL stays as it was found: the
// problem that keeps it so is returned.
std::string Preferences::Impl::SetAsideDamagedWal(const std::string& name)
{
    const std::filesystem::path wal = name + "-wal";
    const auto damage = FindWalDamage(wal);
    if (!damage)
        return {};
    const std::string what = wal.string() + " is damaged at frame " + std::to_string(damage->brokenFrame) + ": " +
                             std::to_string(damage->lostCommits) + " later commit" +
                             (damage->lostCommits == 1 ? "" : "s") + " in it cannot be applied";
    std::filesystem::path kept;
    std::error_code error;
    for (int number = 1; number < 1000; ++number) {
        kept = wal.string() + ".damaged" + (number == 1 ? std::string() : "-" + std::to_string(number));
        if (!std::filesystem::exists(kept, error))
            break;
    }
    if (!std::filesystem::copy_file(wal, kept, error)) {
        const std::string reason = error.message();
        std::filesystem::remove(kept, error);
        return what + ", and no copy of it can be kept (" + reason + ")";
    }
    Log::Error("Preferences: " + what + "; the store goes on from its last whole commit, and the damaged WAL is "
               "kept as " + kept.string());
    restoreProblem = what + "; kept as " + kept.string();
    restoreProblemNoticed = false;
    return {};
}

// SQLite makes the -wal and -shm with the store's own mode, so a store that was read-only while the
// game ran leaves a read-only -shm behind, and once the store is writable again every save would fail
// on it. They hold nothing that mode was meant to protect: they get the store's mode back. Returns the
// problem when one cannot.
std::string Preferences::Impl::MendCompanionModes(const std::string& name)
{
    struct stat facts {};
    if (::stat(name.c_str(), &facts) != 0 || ::access(name.c_str(), W_OK) != 0)
        return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = name + suffix;
        if (::access(companion.c_str(), F_OK) != 0 || ::access(companion.c_str(), W_OK) == 0)
            continue;
        if (::chmod(companion.c_str(), facts.st_mode & 0777) != 0 || ::access(companion.c_str(), W_OK) != 0)
            return companion + " is read-only and its mode cannot be given back (" + SystemError() + ")";
        Log::Info("Preferences: " + companion + " was read-only; it has the mode of " + name + " again");
    }
    return {};
}

// A file that holds at most its first page, no table at all and no application id but possibly ours
// was never committed by us: a launch ended while an earlier build set it up. It holds nothing to keep.
bool Preferences::Impl::NeverSetUp(int pageCount, int applicationId)
{
    int tables = -1;
    return pageCount <= 1 && (applicationId == 0 || applicationId == StoreApplicationId) &&
           QueryInt("SELECT count(*) FROM sqlite_schema", tables) && tables == 0;
}

// Everything stored can still be read and played; nothing new can be kept.
void Preferences::Impl::OpenForReadingOnly(const std::string& problem)
{
    if (!Load()) {
        FallBackToMemory("has no readable preferences table");
        return;
    }
    SetSaveProblem(problem);
    Log::Error("Preferences: " + problem + "; progress will not be saved");
}

void Preferences::Impl::Open()
{
    const std::string name = file.string();
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        if (!CreateStore(name))
            return;
    } else if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(file, error) == 0 &&
               !std::filesystem::exists(name + "-wal", error)) {
        // Our own first launch never leaves an empty file behind, so it was emptied from outside (or
        // comes from an earlier build's first launch that was cut short).
        Log::Warning("Preferences: " + name + " is empty (0 bytes); a new store is set up in its place");
        if (!CreateStore(name))
            return;
    }

    std::string readOnlyProblem = SetAsideDamagedWal(name);
    if (readOnlyProblem.empty())
        readOnlyProblem = MendCompanionModes(name);
    const bool readOnly = !readOnlyProblem.empty();

    if (!Connect(name, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE)) {
        FallBackToMemory("cannot be opened");
        return;
    }

    // Only reads until we know the file is ours, so a foreign file is never modified: even the
    // journal-mode pragma rewrites the header.
    int applicationId = 0;
    int pageCount = 0;
    if (!QueryInt("PRAGMA page_count", pageCount) || !QueryInt("PRAGMA application_id", applicationId)) {
        FallBackToMemory("cannot be read");
        return;
    }
    if (!IsOurs(pageCount, applicationId)) {
        if (readOnly || !NeverSetUp(pageCount, applicationId)) {
            FallBackToMemory("is not a preferences store of this game; it is left untouched");
            return;
        }
        Log::Warning("Preferences: " + name + " holds no preferences table (a first launch ended while setting it "
                     "up); a new store is set up in its place");
        Close();
        for (const char* companion : {"-wal", "-shm"})
            ::unlink((name + companion).c_str());
        if (!CreateStore(name))
            return;
        if (!Connect(name, SQLITE_OPEN_READWRITE)) {
            FallBackToMemory("cannot be opened");
            return;
        }
    }

    if (readOnly) {
        OpenForReadingOnly(readOnlyProblem);
        return;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        OpenForReadingOnly(name + " is read-only");
        return;
    }

    // WAL with synchronous=NORMAL: a commit appends the transaction to the WAL file with write(), so once
    // it returns the data is in the OS and survives the process being killed at any later moment. Only
    // an OS crash or power loss could take back the last commits (never corrupt the file); fsync on
    // every save would cost milliseconds for a guarantee a game does not need.
    std::string journalMode;
    if (!QueryText("PRAGMA journal_mode=WAL", journalMode)) {
        FallBackToMemory("cannot be read");
        return;
    }
    if (journalMode != "wal")
        Log::Warning("Preferences: " + name + " runs in journal mode " + journalMode + " instead of WAL");
    const std::string configure = "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; PRAGMA journal_size_limit=" +
                                  std::to_string(KeptWalBytes);
    if (sqlite3_exec(db, configure.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        FallBackToMemory("cannot be configured");
        return;
    }

    if (!Load()) {
        FallBackToMemory("has no readable preferences table");
        return;
    }
    if (!Prepare("BEGIN IMMEDIATE", begin) || !Prepare("COMMIT", commit) || !Prepare("ROLLBACK", rollback) ||
        !Prepare("INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                 upsert) ||
        !Prepare("DELETE FROM preferences WHERE key = ?1", remove) ||
        !Prepare("DELETE FROM preferences", removeAll)) {
        FallBackToMemory("cannot be written");
        return;
    }
    checkpointer = std::make_unique<Checkpointer>(name);
    sqlite3_wal_hook(db, &Impl::OnWalCommit, this);
    // A WAL left by a killed launch is folded back while the game starts.
    if (std::filesystem::file_size(name + "-wal", error) > 0 && !error)
        checkpointer->Request();
}

// Ours: our application id and a preferences table of a text key and a text value. Anything else
// that already holds pages was made by someone else, or is damaged, and is not ours to rewrite.
bool Preferences::Impl::IsOurs(int pageCount, int applicationId)
{
    if (pageCount <= 0 || applicationId != StoreApplicationId)
        return false;
    int columns = 0;
    return QueryInt("SELECT count(*) FROM pragma_table_info('preferences') "
                    "WHERE (name = 'key' AND pk = 1) OR (name = 'value')",
                    columns) &&
           columns == 2;
}

int Preferences::Impl::OnWalCommit(void* self, sqlite3* db, const char*, int pages)
{
    auto* impl = static_cast<Impl*>(self);
    if (!impl->checkpointer)
        return SQLITE_OK;
    // Asked again at every commit until the WAL starts over: the WAL starts over only at a commit that
    // finds it all folded back, and a fold that overlapped commits left their pages behind.
    if (pages < MostWalPages) {
        if (pages >= CheckpointAfterWalPages)
            impl->checkpointer->Request();
        return SQLITE_OK;
    }
    // The thread folds back up to where the WAL ended when it began, and the WAL starts over only once
    // it has caught up; with commits coming faster than that, this thread lets it finish and catches
    // up itself, so the next commit starts the WAL over.
    impl->checkpointer->WaitUntilIdle();
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void Preferences::Impl::SetSaveProblem(std::string problem)
{
    if (saveProblem.empty())
        saveProblemNoticed = false;
    saveProblem = std::move(problem);
}

void Preferences::Impl::Close()
{
    // Its connection goes first, so ours is the last and folds the WAL back on closing.
    checkpointer.reset();
    for (sqlite3_stmt** statement : {&begin, &commit, &rollback, &upsert, &remove, &removeAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
}

void Preferences::Impl::FallBackToMemory(std::string_view problem)
{
    std::string line = "Preferences: " + file.string() + " " + std::string(problem);
    if (db && sqlite3_errcode(db) != SQLITE_OK)
        line += " (" + ErrorText() + ")";
    Log::Error(line + "; preferences are kept in memory only");
    SetSaveProblem(file.string() + " " + std::string(problem));
    Close();
    values.clear();
}

bool Preferences::Impl::QueryInt(const char* sql, int& result)
{
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        result = sqlite3_column_int(statement, 0);
        found = true;
    }
    sqlite3_finalize(statement);
    return found;
}

bool Preferences::Impl::QueryText(const char* sql, std::string& result)
{
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        result = ColumnText(statement, 0);
        found = true;
    }
    sqlite3_finalize(statement);
    return found;
}

bool Preferences::Impl::Load()
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM preferences", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
        values.insert_or_assign(ColumnText(statement, 0), ColumnText(statement, 1));
    sqlite3_finalize(statement);
    return result == SQLITE_DONE;
}

bool Preferences::Impl::Prepare(const char* sql, sqlite3_stmt*& statement)
{
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK;
}

bool Preferences::Impl::Save()
{
    if (!db) {
        if (!HasPending())
            return false;
        if (!saveFailureLogged)
            Log::Error("Preferences: changes not saved, " + file.string() + " is not open");
        saveFailureLogged = true;
        return false;
    }
    if (!HasPending())
        return true;
    // A read-only store was opened for reading alone: there is nothing to write with, and its problem
    // was told when it opened.
    if (!begin)
        return false;
    if (WritePending()) {
        pendingKeys.clear();
        pendingDeleteAll = false;
        ForgetSavedState();
        saveProblem.clear();
        saveFailureLogged = false;
        return true;
    }
    const std::string error = ErrorText();
    if (!sqlite3_get_autocommit(db)) {
        sqlite3_step(rollback);
        sqlite3_reset(rollback);
    }
    // A store that cannot be written fails every save; the log says why once, not once per answer.
    if (!saveFailureLogged)
        Log::Error("Preferences: could not save " + file.string() + " (" + error + "); the changes stay pending");
    saveFailureLogged = true;
    SetSaveProblem("could not save " + file.string() + " (" + error + ")");
    return false;
}

bool Preferences::Impl::WritePending()
{
    failureErrno = 0;
    auto run = [this](sqlite3_stmt* statement) {
        const int result = sqlite3_step(statement);
        if (result != SQLITE_DONE)
            failureErrno = errno;
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return result == SQLITE_DONE;
    };
    if (!run(begin))
        return false;
    if (pendingDeleteAll && !run(removeAll))
        return false;
    for (const auto& key : pendingKeys) {
        const auto entry = values.find(key);
        sqlite3_stmt* statement = entry != values.end() ? upsert : remove;
        if (BindText(statement, 1, key) != SQLITE_OK ||
            (entry != values.end() && BindText(statement, 2, entry->second) != SQLITE_OK) || !run(statement)) {
            sqlite3_clear_bindings(statement);
            return false;
        }
    }
    return run(commit);
}

void Preferences::Impl::Remember(std::string_view key)
{
    if (pendingDeleteAll || saved.find(key) != saved.end())
        return;
    const auto entry = values.find(key);
    saved.emplace(std::string(key), entry == values.end() ? std::nullopt : std::optional<std::string>(entry->second));
}

void Preferences::Impl::ForgetSavedState() { saved.clear(); }

Preferences::Preferences(const std::filesystem::path& file) : impl(std::make_unique<Impl>())
{
    impl->file = file;
    impl->Open();
}

Preferences::~Preferences()
{
    if (impl->HasPending())
        impl->Save();
    impl->Close();
}

namespace {

std::unique_ptr<Preferences>& DefaultStore()
{
    static std::unique_ptr<Preferences> store;
    static const ProcessState::Registration registration{"Preferences", [] { store.reset(); }};
    return store;
}

} // namespace

Preferences& Preferences::Default()
{
    auto& store = DefaultStore();
    if (!store) {
        const auto folder = Paths::DataDir();
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            Log::Error("Preferences: cannot create the folder " + folder.string() + " (" + error.message() + ")");
        store = std::make_unique<Preferences>(folder / "preferences.sqlite");
    }
    return *store;
}

void Preferences::ResetDefault() { DefaultStore().reset(); }

std::optional<std::string> Preferences::GetString(std::string_view key) const
{
    const auto entry = impl->values.find(key);
    if (entry == impl->values.end())
        return std::nullopt;
    return entry->second;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const
{
    const auto entry = impl->values.find(key);
    return entry == impl->values.end() ? std::string(fallback) : entry->second;
}

void Preferences::SetString(std::string_view key, std::string_view value)
{
    impl->Remember(key);
    auto entry = impl->values.find(key);
    if (entry == impl->values.end()) {
        impl->values.emplace(key, value);
    } else if (entry->second != value) {
        entry->second.assign(value);
    } else {
        return;
    }
    if (impl->pendingKeys.find(key) == impl->pendingKeys.end())
        impl->pendingKeys.emplace(key);
}

bool Preferences::HasKey(std::string_view key) const { return impl->values.find(key) != impl->values.end(); }

void Preferences::DeleteKey(std::string_view key)
{
    const auto entry = impl->values.find(key);
    if (entry == impl->values.end())
        return;
    impl->Remember(key);
    impl->values.erase(entry);
    if (impl->pendingKeys.find(key) == impl->pendingKeys.end())
        impl->pendingKeys.emplace(key);
}

void Preferences::DeleteAll()
{
    impl->values.clear();
    impl->pendingKeys.clear();
    impl->pendingDeleteAll = true;
}

bool Preferences::Save() { return impl->Save(); }

void Preferences::DiscardPending()
{
    if (impl->pendingDeleteAll) {
        impl->values.clear();
        if (impl->db)
            (void)impl->Load();
    } else {
        for (auto& [key, value] : impl->saved) {
            if (value)
                impl->values.insert_or_assign(key, std::move(*value));
            else
                impl->values.erase(key);
        }
    }
    impl->pendingKeys.clear();
    impl->pendingDeleteAll = false;
    impl->ForgetSavedState();
}

std::vector<std::string> Preferences::Keys() const
{
    std::vector<std::string> keys;
    keys.reserve(impl->values.size());
    for (const auto& entry : impl->values)
        keys.push_back(entry.first);
    return keys;
}

const std::string& Preferences::SaveProblem() const { return impl->saveProblem; }

bool Preferences::TakeSaveProblemNotice()
{
    if (impl->saveProblem.empty() || impl->saveProblemNoticed)
        return false;
    impl->saveProblemNoticed = true;
    return true;
}

const std::string& Preferences::RestoreProblem() const { return impl->restoreProblem; }

bool Preferences::TakeRestoreProblemNotice()
{
    if (impl->restoreProblem.empty() || impl->restoreProblemNoticed)
        return false;
    impl->restoreProblemNoticed = true;
    return true;
}

void Preferences::RequestCheckpoint()
{
    if (impl->checkpointer)
        impl->checkpointer->Request();
}

const std::filesystem::path& Preferences::File() const { return impl->file; }

} // namespace Engine
