#include "server/SqliteRecordsDatabase.h"

#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <utility>

namespace {

constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS records (
    game TEXT NOT NULL,
    type TEXT NOT NULL,
    user_id TEXT NOT NULL,
    user_name TEXT NOT NULL,
    description TEXT NOT NULL,
    score INTEGER NOT NULL,
    reached INTEGER NOT NULL,
    PRIMARY KEY (game, type, user_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS records_rank ON records (game, type, score DESC, reached);
-- Players per score, so a position is a sum over distinct scores instead of a count over players.
CREATE TABLE IF NOT EXISTS score_counts (
    game TEXT NOT NULL,
    type TEXT NOT NULL,
    score INTEGER NOT NULL,
    players INTEGER NOT NULL,
    PRIMARY KEY (game, type, score)
) WITHOUT ROWID;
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
    explicit Connection(const std::filesystem::path& file)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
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
        connection.Execute(begin);
    }
    ~Transaction()
    {
        if (!done)
            sqlite3_exec(connection.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        connection.Execute("COMMIT");
        done = true;
    }

private:
    SqliteRecordsDatabase::Connection& connection;
    bool done = false;
};

constexpr const char* SelectBest =
    "SELECT score, user_name, reached, description FROM records WHERE game = ?1 AND type = ?2 AND user_id = ?3";
constexpr const char* NextReached = "UPDATE counters SET value = value + 1 WHERE name = 'reached' RETURNING value";
constexpr const char* InsertRecord =
    "INSERT INTO records (game, type, user_id, user_name, description, score, reached) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
constexpr const char* UpdateBest =
    "UPDATE records SET user_name = ?4, description = ?5, score = ?6, reached = ?7 WHERE game = ?1 AND type = ?2 AND user_id = ?3";
constexpr const char* UpdateName = "UPDATE records SET user_name = ?4 WHERE game = ?1 AND type = ?2 AND user_id = ?3";
constexpr const char* CountUp =
    "INSERT INTO score_counts (game, type, score, players) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (game, type, score) DO UPDATE SET players = players + excluded.players";
constexpr const char* CountDown = "UPDATE score_counts SET players = players - 1 WHERE game = ?1 AND type = ?2 AND score = ?3";
constexpr const char* DropEmptyCount = "DELETE FROM score_counts WHERE game = ?1 AND type = ?2 AND score = ?3 AND players <= 0";
constexpr const char* SelectTop =
    "SELECT user_id, user_name, description, score FROM records WHERE game = ?1 AND type = ?2 "
    "ORDER BY score DESC, reached LIMIT ?3";
constexpr const char* PlayersAbove =
    "SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE game = ?1 AND type = ?2 AND score > ?3";
constexpr const char* PlayersAtOrAbove =
    "SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE game = ?1 AND type = ?2 AND score >= ?3";
constexpr const char* EarlierTies =
    "SELECT COUNT(*) FROM records WHERE game = ?1 AND type = ?2 AND score = ?3 AND reached < ?4";

std::int64_t SingleInteger(SqliteRecordsDatabase::Connection& connection, sqlite3_stmt* statement)
{
    if (!Step(connection.Handle(), statement))
        throw std::runtime_error("SQLite: a query for one value returned none");
    const std::int64_t value = sqlite3_column_int64(statement, 0);
    sqlite3_reset(statement);
    return value;
}

void ChangeCount(SqliteRecordsDatabase::Connection& connection, const RecordsBoard& board, std::int64_t score, int delta)
{
    sqlite3* db = connection.Handle();
    if (delta > 0) {
        auto* statement = connection.Prepare(CountUp);
        Binder(db, statement).Text(board.gameName).Text(board.gameType).Integer(score).Integer(delta);
        Step(db, statement);
        return;
    }
    auto* statement = connection.Prepare(CountDown);
    Binder(db, statement).Text(board.gameName).Text(board.gameType).Integer(score);
    Step(db, statement);
    statement = connection.Prepare(DropEmptyCount);
    Binder(db, statement).Text(board.gameName).Text(board.gameType).Integer(score);
    Step(db, statement);
}

std::vector<RecordEntry> ReadTop(SqliteRecordsDatabase::Connection& connection, const RecordsBoard& board, int count)
{
    sqlite3* db = connection.Handle();
    auto* statement = connection.Prepare(SelectTop);
    Binder(db, statement).Text(board.gameName).Text(board.gameType).Integer(count);
    std::vector<RecordEntry> entries;
    while (Step(db, statement)) {
        RecordEntry entry;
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
    auto connection = std::make_unique<Connection>(this->file);
    connection->Execute(Schema);
    idle.push_back(std::move(connection));
}

SqliteRecordsDatabase::~SqliteRecordsDatabase() = default;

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
    return Lease(*this, std::make_unique<Connection>(file));
}

void SqliteRecordsDatabase::Store(const RecordsBoard& board, const RecordSubmission& submission)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    sqlite3* db = connection.Handle();
    Transaction transaction(connection, "BEGIN IMMEDIATE");

    auto* select = connection.Prepare(SelectBest);
    Binder(db, select).Text(board.gameName).Text(board.gameType).Text(submission.userId);
    const bool known = Step(db, select);
    const std::int64_t oldScore = known ? sqlite3_column_int64(select, 0) : 0;
    const std::string oldName = known ? ColumnText(select, 1) : std::string();
    sqlite3_reset(select);

    if (!known || submission.score > oldScore) {
        const std::int64_t reached = SingleInteger(connection, connection.Prepare(NextReached));
        auto* write = connection.Prepare(known ? UpdateBest : InsertRecord);
        Binder(db, write)
            .Text(board.gameName).Text(board.gameType).Text(submission.userId)
            .Text(submission.userName).Text(submission.description).Integer(submission.score).Integer(reached);
        Step(db, write);
        if (known)
            ChangeCount(connection, board, oldScore, -1);
        ChangeCount(connection, board, submission.score, +1);
    } else if (submission.userName != oldName) {
        auto* write = connection.Prepare(UpdateName);
        Binder(db, write).Text(board.gameName).Text(board.gameType).Text(submission.userId).Text(submission.userName);
        Step(db, write);
    }
    transaction.Commit();
}

std::vector<RecordEntry> SqliteRecordsDatabase::Top(const RecordsBoard& board, int count)
{
    auto lease = Borrow();
    Transaction transaction(*lease, "BEGIN");
    auto entries = ReadTop(*lease, board, count);
    transaction.Commit();
    return entries;
}

std::vector<RecordEntry> SqliteRecordsDatabase::Table(const RecordsBoard& board, const std::string& userId, int count)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    sqlite3* db = connection.Handle();
    Transaction transaction(connection, "BEGIN");
    auto entries = ReadTop(connection, board, count);
    bool listed = false;
    for (const auto& entry : entries)
        listed = listed || entry.userId == userId;
    if (!listed) {
        auto* select = connection.Prepare(SelectBest);
        Binder(db, select).Text(board.gameName).Text(board.gameType).Text(userId);
        if (Step(db, select)) {
            RecordEntry own;
            own.userId = userId;
            own.score = static_cast<std::int32_t>(sqlite3_column_int64(select, 0));
            own.userName = ColumnText(select, 1);
            const std::int64_t reached = sqlite3_column_int64(select, 2);
            own.description = ColumnText(select, 3);
            sqlite3_reset(select);

            auto* above = connection.Prepare(PlayersAbove);
            Binder(db, above).Text(board.gameName).Text(board.gameType).Integer(own.score);
            const std::int64_t better = SingleInteger(connection, above);
            auto* ties = connection.Prepare(EarlierTies);
            Binder(db, ties).Text(board.gameName).Text(board.gameType).Integer(own.score).Integer(reached);
            own.position = better + SingleInteger(connection, ties) + 1;
            entries.push_back(std::move(own));
        }
    }
    transaction.Commit();
    return entries;
}

std::optional<std::int32_t> SqliteRecordsDatabase::BestScore(const RecordsBoard& board, const std::string& userId)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    auto* select = connection.Prepare(SelectBest);
    Binder(connection.Handle(), select).Text(board.gameName).Text(board.gameType).Text(userId);
    std::optional<std::int32_t> best;
    if (Step(connection.Handle(), select))
        best = static_cast<std::int32_t>(sqlite3_column_int64(select, 0));
    sqlite3_reset(select);
    return best;
}

std::int64_t SqliteRecordsDatabase::Place(const RecordsBoard& board, std::int32_t score)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    auto* statement = connection.Prepare(PlayersAtOrAbove);
    Binder(connection.Handle(), statement).Text(board.gameName).Text(board.gameType).Integer(score);
    return SingleInteger(connection, statement) + 1;
}

void SqliteRecordsDatabase::Seed(const RecordsBoard& board, const std::vector<RecordSubmission>& players)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    sqlite3* db = connection.Handle();
    Transaction transaction(connection, "BEGIN IMMEDIATE");
    std::map<std::int32_t, int> counts;
    for (const auto& player : players) {
        const std::int64_t reached = SingleInteger(connection, connection.Prepare(NextReached));
        auto* insert = connection.Prepare(InsertRecord);
        Binder(db, insert)
            .Text(board.gameName).Text(board.gameType).Text(player.userId)
            .Text(player.userName).Text(player.description).Integer(player.score).Integer(reached);
        Step(db, insert);
        ++counts[player.score];
    }
    for (const auto& [score, players] : counts)
        ChangeCount(connection, board, score, players);
    transaction.Commit();
}
