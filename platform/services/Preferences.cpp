#include "platform/services/Preferences.h"

#include <sqlite3.h>

#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/services/Log.h"
#include "platform/services/Paths.h"

namespace Engine {
namespace {

// Written into every store we create. A database that holds tables but not this mark belongs to some
// other program: we never write to it.
constexpr int StoreApplicationId = 0x51505246;

// Another process holding the write lock (a second game instance) finishes within microseconds; a
// longer wait would only stall the frame, and a failed save stays pending for the next one.
constexpr int BusyTimeoutMilliseconds = 200;

// SQLite's own checkpoint would run inside a save once the WAL holds 1000 pages and stall that frame
// for milliseconds; ours starts on a background thread much earlier, while folding back is cheap.
constexpr int CheckpointAfterWalPages = 128;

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
        {
            std::lock_guard lock(mutex);
            requested = true;
        }
        wake.notify_one();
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
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return requested || stopping; });
            if (stopping)
                break;
            requested = false;
            lock.unlock();
            if (db)
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
        lock.unlock();
        sqlite3_close_v2(db);
    }

    std::string file;
    std::thread thread;
    pid_t owner = 0;
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;
    bool stopping = false;
};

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
    std::unique_ptr<Checkpointer> checkpointer;

    bool HasPending() const { return pendingDeleteAll || !pendingKeys.empty(); }
    std::string ErrorText() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    void Open();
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

void Preferences::Impl::Open()
{
    const std::string name = file.string();
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        FallBackToMemory("cannot be opened");
        return;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeoutMilliseconds);

    // Only reads until we know the file is ours (or empty), so a foreign file is never modified:
    // even the journal-mode pragma rewrites the header.
    int applicationId = 0;
    int pageCount = 0;
    if (!QueryInt("PRAGMA page_count", pageCount) || !QueryInt("PRAGMA application_id", applicationId)) {
        FallBackToMemory("cannot be read");
        return;
    }
    const bool fresh = pageCount == 0;
    if (!fresh && !IsOurs(pageCount, applicationId)) {
        FallBackToMemory("is not a preferences store of this game; it is left untouched");
        return;
    }

    if (sqlite3_db_readonly(db, "main") == 1) {
        // Everything stored can still be read and played; nothing new can be kept.
        if (!Load()) {
            FallBackToMemory("has no readable preferences table");
            return;
        }
        SetSaveProblem(name + " is read-only");
        Log::Error("Preferences: " + name + " is read-only; progress will not be saved");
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
    if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        FallBackToMemory("cannot be configured");
        return;
    }

    if (fresh) {
        static const std::string createSchema =
            "BEGIN IMMEDIATE;"
            "PRAGMA application_id=" + std::to_string(StoreApplicationId) + ";"
            "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
            "WITHOUT ROWID;"
            "COMMIT;";
        if (sqlite3_exec(db, createSchema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            FallBackToMemory("cannot be set up");
            return;
        }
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

int Preferences::Impl::OnWalCommit(void* self, sqlite3*, const char*, int pages)
{
    auto* impl = static_cast<Impl*>(self);
    if (pages >= CheckpointAfterWalPages && impl->checkpointer)
        impl->checkpointer->Request();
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
    if (!db || sqlite3_errcode(db) != SQLITE_OK)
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
    auto run = [](sqlite3_stmt* statement) {
        const int result = sqlite3_step(statement);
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

void Preferences::RequestCheckpoint()
{
    if (impl->checkpointer)
        impl->checkpointer->Request();
}

const std::filesystem::path& Preferences::File() const { return impl->file; }

} // namespace Engine
