#include "server/SqliteRecordsDatabase.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <utility>

namespace {

// Runs at each start, so it leaves existing data alone; INSERT OR IGNORE keeps a counter that has
// already advanced. A lower reached means the result came earlier, which settles ties between
// equal scores. The index records_rank has that same order, so the top rows need no sorting.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS boards (
    id INTEGER PRIMARY KEY,
    game TEXT NOT NULL,
    type TEXT NOT NULL,
    UNIQUE (game, type)
);
CREATE TABLE IF NOT EXISTS records (
    board INTEGER NOT NULL,
    user_id TEXT NOT NULL,
    user_name TEXT NOT NULL,
    description TEXT NOT NULL,
    score INTEGER NOT NULL,
    reached INTEGER NOT NULL,
    PRIMARY KEY (board, user_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS records_rank ON records (board, score DESC, reached);
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT OR IGNORE INTO counters (name, value) VALUES ('reached', 0);
)sql";

[[noreturn]] void Fail(sqlite3* db, const std::string& what)
{
    throw std::runtime_error("SQLite " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

// One open connection with its prepared statements.
class SqliteRecordsDatabase::Connection {
public:
    // With an owner, commits tell it how long the write-ahead log has grown, and the owner's
    // checkpointer moves it into the file; without one SQLite checkpoints inside the commit.
    explicit Connection(const std::filesystem::path& file, SqliteRecordsDatabase* owner = nullptr)
    {
        // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use
        // one at the same time; a Lease gives it to one holder.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails. It is closed here because a
            // constructor that throws gets no destructor call, and the message is copied first
            // because it belongs to the handle.
            const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            db = nullptr;
            throw std::runtime_error("SQLite cannot open " + file.string() + ": " + message);
        }
        sqlite3_busy_timeout(db, 5000);
        // WAL with NORMAL sync: a killed process loses nothing that was committed; only a power
        // loss can take back the last commits before a checkpoint.
        Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA synchronous=NORMAL");
        if (owner)
            sqlite3_wal_hook(db, &SqliteRecordsDatabase::WalGrew, owner);
    }

    ~Connection()
    {
        for (auto& [sql, statement] : statements)
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Execute(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errmsg(db);
            sqlite3_free(error);
            throw std::runtime_error(std::string("SQLite: ") + message);
        }
    }

    // A prepared statement, reset and with its bindings cleared, ready for new values.
    sqlite3_stmt* Prepare(const char* sql)
    {
        // The map compares the pointer, not the text, so sql must be a constant that outlives the
        // connection. A second Prepare of the same constant resets the shared statement and cuts
        // short a read still in progress.
        auto found = statements.find(sql);
        if (found == statements.end()) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
                Fail(db, "prepare");
            found = statements.emplace(sql, statement).first;
        }
        sqlite3_reset(found->second);
        sqlite3_clear_bindings(found->second);
        return found->second;
    }

    // Runs a statement without values and results (BEGIN, COMMIT, SAVEPOINT...), kept prepared.
    void Run(const char* sql)
    {
        sqlite3_stmt* statement = Prepare(sql);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(db);
            sqlite3_reset(statement);
            throw std::runtime_error(std::string("SQLite ") + sql + ": " + message);
        }
        sqlite3_reset(statement);
    }

    sqlite3* Handle() const { return db; }

private:
    sqlite3* db = nullptr;
    std::map<const char*, sqlite3_stmt*> statements;
};

// A borrowed connection, returned to the pool when the lease ends.
class SqliteRecordsDatabase::Lease {
public:
    Lease(SqliteRecordsDatabase& owner, std::unique_ptr<Connection> connection)
        : owner(owner), connection(std::move(connection)) {}
    // The moved-from lease is left with a null connection, so its destructor returns nothing and
    // the connection enters the pool once.
    Lease(Lease&& other) noexcept : owner(other.owner), connection(std::move(other.connection)) {}
    ~Lease()
    {
        if (!connection)
            return;
        std::lock_guard lock(owner.poolMutex);
        owner.idle.push_back(std::move(connection));
    }
    Connection& operator*() const { return *connection; }

private:
    SqliteRecordsDatabase& owner;
    std::unique_ptr<Connection> connection;
};

namespace {

// Binds the values in order (1-based) to a statement.
class Binder {
public:
    Binder(sqlite3* db, sqlite3_stmt* statement) : db(db), statement(statement) {}
    Binder& Text(const std::string& value)
    {
        // TRANSIENT makes SQLite copy the text, so the string may be gone before the statement
        // runs. The index goes up before use: the first value is ?1, the second ?2, and the chain
        // of calls has to follow the numbers in the SQL.
        if (sqlite3_bind_text(statement, ++index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            Fail(db, "bind");
        return *this;
    }
    Binder& Integer(std::int64_t value)
    {
        if (sqlite3_bind_int64(statement, ++index, value) != SQLITE_OK)
            Fail(db, "bind");
        return *this;
    }

private:
    sqlite3* db;
    sqlite3_stmt* statement;
    int index = 0;
};

// Steps a statement: true for a row, false when done.
bool Step(sqlite3* db, sqlite3_stmt* statement)
{
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    Fail(db, "step");
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// Rolls back unless committed, so an exception leaves the file as it was.
class Transaction {
public:
    Transaction(SqliteRecordsDatabase::Connection& connection, const char* begin) : connection(connection)
    {
        connection.Run(begin);
    }
    ~Transaction()
    {
        if (!done)
            sqlite3_exec(connection.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        connection.Run("COMMIT");
        done = true;
    }

private:
    SqliteRecordsDatabase::Connection& connection;
    bool done = false;
};

constexpr const char* SelectBoard = "SELECT id FROM boards WHERE game = ?1 AND type = ?2";
constexpr const char* InsertBoard = "INSERT INTO boards (game, type) VALUES (?1, ?2) RETURNING id";
constexpr const char* SelectBest = "SELECT score, user_name, reached, description FROM records WHERE board = ?1 AND user_id = ?2";
constexpr const char* NextReached = "UPDATE counters SET value = value + 1 WHERE name = 'reached' RETURNING value";
constexpr const char* ReserveReached = "UPDATE counters SET value = value + ?1 WHERE name = 'reached' RETURNING value";
// This statement and UpdateBest number their parameters alike, ?1 to ?6, so Store can bind either
// with one chain.
constexpr const char* InsertRecord =
    "INSERT INTO records (board, user_id, user_name, description, score, reached) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* UpdateBest =
    "UPDATE records SET user_name = ?3, description = ?4, score = ?5, reached = ?6 WHERE board = ?1 AND user_id = ?2";
constexpr const char* UpdateName = "UPDATE records SET user_name = ?3 WHERE board = ?1 AND user_id = ?2";
constexpr const char* SelectAllRanks = "SELECT score, reached FROM records WHERE board = ?1";
constexpr const char* SelectTop =
    "SELECT user_id, user_name, description, score FROM records WHERE board = ?1 ORDER BY score DESC, reached LIMIT ?2";

// Used for statements that change a row and return a value. SQLite makes the whole change before
// it gives the first row, so stopping there loses nothing, but a statement left open would make
// the following COMMIT fail.
std::int64_t SingleInteger(SqliteRecordsDatabase::Connection& connection, sqlite3_stmt* statement)
{
    if (!Step(connection.Handle(), statement))
        throw std::runtime_error("SQLite: a query for one value returned none");
    const std::int64_t value = sqlite3_column_int64(statement, 0);
    sqlite3_reset(statement);
    return value;
}


std::vector<RecordEntry> ReadTop(SqliteRecordsDatabase::Connection& connection, std::int64_t board, int count)
{
    sqlite3* db = connection.Handle();
    auto* statement = connection.Prepare(SelectTop);
    Binder(db, statement).Integer(board).Integer(count);
    std::vector<RecordEntry> entries;
    while (Step(db, statement)) {
        RecordEntry entry;
        // The position is the row's place in the order, so ties get different positions: two
        // scores of 90 with reached 4 and 7 become positions 1 and 2 when nobody is above them.
        entry.position = static_cast<std::int64_t>(entries.size()) + 1;
        entry.userId = ColumnText(statement, 0);
        entry.userName = ColumnText(statement, 1);
        entry.description = ColumnText(statement, 2);
        entry.score = static_cast<std::int32_t>(sqlite3_column_int64(statement, 3));
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

SqliteRecordsDatabase::SqliteRecordsDatabase(std::filesystem::path file) : file(std::move(file))
{
    if (this->file.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(this->file.parent_path(), error);
        if (error)
            throw std::runtime_error("cannot create the folder of " + this->file.string() + ": " + error.message());
    }
    // What is kept in memory is only right while no other process writes the file.
    const std::string lockFile = this->file.string() + ".lock";
    lockDescriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockDescriptor < 0)
        throw std::runtime_error("cannot open " + lockFile);
    // LOCK_NB fails at once instead of waiting for the other server. The lock belongs to the open
    // descriptor and ends when that is closed; the lock file itself stays.
    if (::flock(lockDescriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockDescriptor);
        throw std::runtime_error(this->file.string() + " is in use by another records server");
    }
    try {
        Prepare();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the cleanup happens here, with the
        // connections closed before the lock is given up.
        idle.clear();
        ::close(lockDescriptor);
        throw;
    }
}

void SqliteRecordsDatabase::Prepare()
{
    auto connection = std::make_unique<Connection>(file, this);
    connection->Execute(Schema);
    // The positions are read now rather than by the first request, which would otherwise hold up
    // every store behind it (about half a second for a million players).
    std::vector<std::int64_t> boards;
    auto* select = connection->Prepare("SELECT id FROM boards");
    while (Step(connection->Handle(), select))
        boards.push_back(sqlite3_column_int64(select, 0));
    sqlite3_reset(select);
    for (const auto board : boards)
        LoadRanks(*connection, board);
    idle.push_back(std::move(connection));
    // The thread starts last, because an exception after it would destroy a joinable std::thread
    // and end the program. Its connection needs no owner, as it stores nothing itself.
    checkpointer = std::thread(&SqliteRecordsDatabase::Checkpoint, this, std::make_unique<Connection>(file));
}

SqliteRecordsDatabase::~SqliteRecordsDatabase()
{
    {
        std::lock_guard lock(checkpointMutex);
        stopping = true;
        checkpointSignal.notify_one();
    }
    if (checkpointer.joinable())
        checkpointer.join();
    // Closing the last connection lets SQLite move the rest of the log into the file, and this has
    // to happen before the lock lets another server in. Leases must have ended by now, because
    // returning one uses the pool.
    idle.clear();
    ::close(lockDescriptor);
}

SqliteRecordsDatabase::Lease SqliteRecordsDatabase::Borrow()
{
    {
        std::lock_guard lock(poolMutex);
        if (!idle.empty()) {
            auto connection = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    // Opened outside poolMutex, so a slow open does not hold up other requests. The pool grows
    // with the number of connections in use at once.
    return Lease(*this, std::make_unique<Connection>(file, this));
}

int SqliteRecordsDatabase::WalGrew(void* owner, sqlite3*, const char*, int pages)
{
    auto* self = static_cast<SqliteRecordsDatabase*>(owner);
    // Runs on the committing thread, with pages as the current length of the log. The exchange
    // lets only the first commit past the limit signal, until the checkpointer clears the flag.
    // Taking the mutex keeps the signal from falling between the checkpointer's test and its
    // sleep.
    if (pages >= CheckpointPages && !self->checkpointWanted.exchange(true)) {
        std::lock_guard lock(self->checkpointMutex);
        self->checkpointSignal.notify_one();
    }
    return SQLITE_OK;
}

void SqliteRecordsDatabase::Checkpoint(std::unique_ptr<Connection> connection)
{
    std::unique_lock lock(checkpointMutex);
    while (true) {
        checkpointSignal.wait(lock, [this] { return checkpointWanted || stopping; });
        if (stopping)
            return;
        // The copy runs without the mutex, so it does not hold up a commit in WalGrew. The flag is
        // cleared before the copy, so growth during it can ask for another round.
        lock.unlock();
        checkpointWanted = false;
        // Passive: copies what no reader still needs, never waits for a writer nor holds one up.
        // A failure is tried again when the log has grown further.
        sqlite3_wal_checkpoint_v2(connection->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

std::optional<std::int64_t> SqliteRecordsDatabase::BoardId(Connection& connection, const RecordsBoard& board, bool create)
{
    const auto key = std::make_pair(board.gameName, board.gameType);
    {
        std::lock_guard lock(cacheMutex);
        if (const auto found = boardIds.find(key); found != boardIds.end())
            return found->second;
    }
    sqlite3* db = connection.Handle();
    auto* select = connection.Prepare(SelectBoard);
    Binder(db, select).Text(board.gameName).Text(board.gameType);
    std::optional<std::int64_t> id;
    if (Step(db, select))
        id = sqlite3_column_int64(select, 0);
    sqlite3_reset(select);
    if (!id && create) // inside the write transaction, so no other writer races this insert
        id = SingleInteger(connection, [&] {
            auto* insert = connection.Prepare(InsertBoard);
            Binder(db, insert).Text(board.gameName).Text(board.gameType);
            return insert;
        }());
    // With create, the id may come from an insert that could still be rolled back, so it is not
    // remembered. The next lookup without create does that.
    if (id && !create) {
        std::lock_guard lock(cacheMutex);
        boardIds.emplace(key, *id);
    }
    return id;
}

std::shared_ptr<const std::vector<RecordEntry>> SqliteRecordsDatabase::CachedTop(Connection& connection, std::int64_t board, int count)
{
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(cacheMutex);
        TopCache& cache = topCaches[board];
        // The rows are shared and const, so a caller can go on reading a list the cache has
        // dropped. A request for fewer copies the front: with 100 cached and 10 wanted it takes
        // 10, or 7 if the board has only 7.
        if (cache.valid && cache.count == count)
            return cache.rows;
        if (cache.valid && cache.count > count) {
            const auto rows = std::min<std::size_t>(cache.rows->size(), static_cast<std::size_t>(count));
            return std::make_shared<const std::vector<RecordEntry>>(cache.rows->begin(),
                                                                    cache.rows->begin() + static_cast<std::ptrdiff_t>(rows));
        }
        generation = cache.generation;
    }
    auto rows = std::make_shared<const std::vector<RecordEntry>>(ReadTop(connection, board, count));
    std::lock_guard lock(cacheMutex);
    TopCache& cache = topCaches[board];
    // A write that committed while this read ran has moved the generation on: the rows may be older.
    if (cache.generation == generation) {
        cache.rows = rows;
        cache.count = count;
        cache.valid = true;
    }
    return rows;
}

void SqliteRecordsDatabase::ForgetTopIfChanged(std::int64_t board, const std::string& userId, std::int64_t score)
{
    std::lock_guard lock(cacheMutex);
    TopCache& cache = topCaches[board];
    // A list shorter than its limit is dropped, since a new player would appear at its end. In a
    // full list ending at 80, a newcomer's 75 leaves it alone and 85 drops it; a player already
    // listed also drops it. Having no valid list counts as affected too, to move the generation on
    // for a read that may be under way.
    bool affected = !cache.valid || cache.rows->size() < static_cast<std::size_t>(cache.count) ||
                    score >= cache.rows->back().score;
    for (std::size_t i = 0; !affected && i < cache.rows->size(); ++i)
        affected = (*cache.rows)[i].userId == userId;
    if (affected) {
        cache.valid = false;
        ++cache.generation;
    }
}

void SqliteRecordsDatabase::Store(const RecordsBoard& board, const RecordSubmission& submission)
{
    // Most stores repeat the player's best under the same name: a read without the write lock
    // settles those.
    {
        auto lease = Borrow();
        Connection& connection = *lease;
        sqlite3* db = connection.Handle();
        if (const auto known = BoardId(connection, board, false)) {
            auto* check = connection.Prepare(SelectBest);
            Binder(db, check).Integer(*known).Text(submission.userId);
            const bool changes = !Step(db, check) || submission.score > sqlite3_column_int64(check, 0) ||
                                 ColumnText(check, 1) != submission.userName;
            sqlite3_reset(check);
            if (!changes)
                return;
        }
    }
    const BoardSubmission store{board, submission};
    if (const auto failure = StoreEach(std::span(&store, 1)).front())
        throw std::runtime_error(*failure);
}

// What a committed store changes in memory: applied only once its transaction has committed.
struct SqliteRecordsDatabase::Written {
    std::int64_t board = 0;
    const std::string* userId = nullptr;
    bool raised = false;
    bool known = false;
    std::int32_t oldScore = 0;
    std::int64_t oldReached = 0;
    std::int32_t score = 0;
    std::int64_t reached = 0;
    bool renamed = false;
};

std::optional<SqliteRecordsDatabase::Written> SqliteRecordsDatabase::Write(Connection& connection, const RecordsBoard& board,
                                                                           const RecordSubmission& submission)
{
    sqlite3* db = connection.Handle();
    Written written;
    written.board = *BoardId(connection, board, true);
    written.userId = &submission.userId;

    auto* select = connection.Prepare(SelectBest);
    Binder(db, select).Integer(written.board).Text(submission.userId);
    written.known = Step(db, select);
    written.oldScore = written.known ? static_cast<std::int32_t>(sqlite3_column_int64(select, 0)) : 0;
    const std::string oldName = written.known ? ColumnText(select, 1) : std::string();
    written.oldReached = written.known ? sqlite3_column_int64(select, 2) : 0;
    sqlite3_reset(select);

    if (!written.known || submission.score > written.oldScore) {
        written.reached = SingleInteger(connection, connection.Prepare(NextReached));
        auto* write = connection.Prepare(written.known ? UpdateBest : InsertRecord);
        Binder(db, write)
            .Integer(written.board).Text(submission.userId)
            .Text(submission.userName).Text(submission.description).Integer(submission.score).Integer(written.reached);
        Step(db, write);
        written.raised = true;
        written.score = submission.score;
        return written;
    }
    if (submission.userName != oldName) {
        auto* write = connection.Prepare(UpdateName);
        Binder(db, write).Integer(written.board).Text(submission.userId).Text(submission.userName);
        Step(db, write);
        written.renamed = true;
        written.score = written.oldScore;
        return written;
    }
    return std::nullopt;
}

std::vector<std::optional<std::string>> SqliteRecordsDatabase::StoreEach(std::span<const BoardSubmission> stores)
{
    std::vector<std::optional<std::string>> failures(stores.size());
    if (stores.empty())
        return failures;
    auto lease = Borrow();
    Connection& connection = *lease;
    sqlite3* db = connection.Handle();
    std::vector<Written> changes;
    changes.reserve(stores.size());

    // Writers queue here rather than in SQLite's busy handler, which sleeps and retries. All the
    // stores share one transaction, and so one commit; each is a savepoint of its own, so one that
    // fails is taken back alone.
    std::lock_guard writing(writeMutex);
    try {
        Transaction transaction(connection, "BEGIN IMMEDIATE");
        for (std::size_t i = 0; i < stores.size(); ++i) {
            connection.Run("SAVEPOINT store");
            try {
                if (auto written = Write(connection, stores[i].board, stores[i].submission))
                    changes.push_back(*written);
                connection.Run("RELEASE store");
            } catch (const std::exception& error) {
                // Some failures (a full disk, an I/O error) end the whole transaction: then none of
                // the batch is kept, and each is told so.
                if (sqlite3_get_autocommit(db))
                    throw;
                failures[i] = error.what();
                connection.Run("ROLLBACK TO store");
                connection.Run("RELEASE store");
            }
        }
        transaction.Commit();
    } catch (const std::exception& error) {
        for (auto& failure : failures)
            failure = error.what();
        return failures;
    }

    // Still under the write lock, so the positions change in commit order.
    {
        std::unique_lock ranking(rankMutex);
        for (const auto& change : changes) {
            if (!change.raised)
                continue;
            if (const auto found = ranks.find(change.board); found != ranks.end()) {
                if (change.known)
                    found->second.Remove(change.oldScore, change.oldReached);
                found->second.Add(change.score, change.reached);
            }
        }
    }
    for (const auto& change : changes)
        ForgetTopIfChanged(change.board, *change.userId, change.score);
    return failures;
}

void SqliteRecordsDatabase::LoadRanks(Connection& connection, std::int64_t board)
{
    {
        // The shared lock is given up before writeMutex is requested. Keeping it would deadlock
        // with a store that holds writeMutex and waits for rankMutex.
        std::shared_lock ranking(rankMutex);
        if (ranks.count(board))
            return;
    }
    // No store can commit while the positions are read, so none is missed or counted twice.
    std::lock_guard writing(writeMutex);
    {
        std::shared_lock ranking(rankMutex);
        if (ranks.count(board))
            return;
    }
    RankIndex index;
    sqlite3* db = connection.Handle();
    Transaction transaction(connection, "BEGIN");
    auto* select = connection.Prepare(SelectAllRanks);
    Binder(db, select).Integer(board);
    while (Step(db, select))
        index.Add(static_cast<std::int32_t>(sqlite3_column_int64(select, 0)), sqlite3_column_int64(select, 1));
    transaction.Commit();
    std::unique_lock ranking(rankMutex);
    ranks.emplace(board, std::move(index));
}

std::vector<RecordEntry> SqliteRecordsDatabase::Top(const RecordsBoard& board, int count)
{
    auto lease = Borrow();
    const auto boardId = BoardId(*lease, board, false);
    if (!boardId)
        return {};
    return *CachedTop(*lease, *boardId, count);
}

RecordsTable SqliteRecordsDatabase::Table(const RecordsBoard& board, const std::string& userId, int count)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    sqlite3* db = connection.Handle();
    const auto boardId = BoardId(connection, board, false);
    if (!boardId) {
        RecordsTable table;
        table.top = std::make_shared<const std::vector<RecordEntry>>();
        return table;
    }
    auto* select = connection.Prepare(SelectBest);
    Binder(db, select).Integer(*boardId).Text(userId);
    std::optional<Stored> own;
    if (Step(db, select))
        own = ReadStored(select, userId);
    sqlite3_reset(select);
    return Answer(connection, *boardId, userId, std::move(own), count);
}

std::optional<RecordsTable> SqliteRecordsDatabase::TableIfUnchanged(const RecordsBoard& board, const RecordSubmission& submission,
                                                                    int count)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    sqlite3* db = connection.Handle();
    const auto boardId = BoardId(connection, board, false);
    if (!boardId)
        return std::nullopt;
    auto* select = connection.Prepare(SelectBest);
    Binder(db, select).Integer(*boardId).Text(submission.userId);
    std::optional<Stored> own;
    if (Step(db, select))
        own = ReadStored(select, submission.userId);
    sqlite3_reset(select);
    if (!own || submission.score > own->entry.score || submission.userName != own->entry.userName)
        return std::nullopt;
    return Answer(connection, *boardId, submission.userId, std::move(own), count);
}

SqliteRecordsDatabase::Stored SqliteRecordsDatabase::ReadStored(sqlite3_stmt* select, const std::string& userId)
{
    Stored stored;
    stored.entry.userId = userId;
    stored.entry.score = static_cast<std::int32_t>(sqlite3_column_int64(select, 0));
    stored.entry.userName = ColumnText(select, 1);
    stored.reached = sqlite3_column_int64(select, 2);
    stored.entry.description = ColumnText(select, 3);
    return stored;
}

RecordsTable SqliteRecordsDatabase::Answer(Connection& connection, std::int64_t board, const std::string& userId,
                                           std::optional<Stored> own, int count)
{
    RecordsTable table;
    table.top = CachedTop(connection, board, count);
    for (const auto& entry : *table.top)
        table.requesterInTop = table.requesterInTop || entry.userId == userId;
    if (table.requesterInTop || !own)
        return table;
    LoadRanks(connection, board);
    {
        std::shared_lock ranking(rankMutex);
        own->entry.position = ranks.at(board).Ahead(own->entry.score, own->reached) + 1;
    }
    table.own = std::move(own->entry);
    return table;
}

std::optional<std::int32_t> SqliteRecordsDatabase::BestScore(const RecordsBoard& board, const std::string& userId)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    const auto boardId = BoardId(connection, board, false);
    if (!boardId)
        return std::nullopt;
    auto* select = connection.Prepare(SelectBest);
    Binder(connection.Handle(), select).Integer(*boardId).Text(userId);
    std::optional<std::int32_t> best;
    if (Step(connection.Handle(), select))
        best = static_cast<std::int32_t>(sqlite3_column_int64(select, 0));
    // Without the reset the connection would go back to the pool with an open read, which holds on
    // to an old snapshot and keeps checkpoints from finishing.
    sqlite3_reset(select);
    return best;
}

std::int64_t SqliteRecordsDatabase::Place(const RecordsBoard& board, std::int32_t score)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    const auto boardId = BoardId(connection, board, false);
    if (!boardId)
        return 1;
    LoadRanks(connection, *boardId);
    std::shared_lock ranking(rankMutex);
    // A new result would get the latest reached and so rank behind equal scores; three players
    // counted gives place 4.
    return ranks.at(*boardId).AtOrAbove(score) + 1;
}

// Uses plain inserts: a player listed twice or already on the board breaks the primary key, which
// throws and rolls back the whole list.
void SqliteRecordsDatabase::Seed(const RecordsBoard& board, const std::vector<RecordSubmission>& players)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    sqlite3* db = connection.Handle();
    std::lock_guard writing(writeMutex);
    Transaction transaction(connection, "BEGIN IMMEDIATE");
    const std::int64_t boardId = *BoardId(connection, board, true);
    // One block of the reaching order for the whole list.
    auto* reserve = connection.Prepare(ReserveReached);
    Binder(db, reserve).Integer(static_cast<std::int64_t>(players.size()));
    // RETURNING gives the counter after the addition, so subtracting the size gives the value
    // before it. With the counter at 40 and three players it returns 43, and the players get 41,
    // 42 and 43; among equal scores the earlier in the list ranks higher.
    std::int64_t reached = SingleInteger(connection, reserve) - static_cast<std::int64_t>(players.size());
    for (const auto& player : players) {
        ++reached;
        auto* insert = connection.Prepare(InsertRecord);
        Binder(db, insert)
            .Integer(boardId).Text(player.userId)
            .Text(player.userName).Text(player.description).Integer(player.score).Integer(reached);
        Step(db, insert);
    }
    transaction.Commit();
    {
        std::unique_lock ranking(rankMutex);
        ranks.erase(boardId); // read again on next use
    }
    std::lock_guard lock(cacheMutex);
    // The generation goes on from its old value instead of restarting at 0, so a read begun before
    // this commit cannot match it and keep its older rows.
    topCaches[boardId] = TopCache{nullptr, 0, false, topCaches[boardId].generation + 1};
}
