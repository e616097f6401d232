#include "server/PostgresRecordsDatabase.h"

#include <libpq-fe.h>

#include <array>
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
    reached BIGINT NOT NULL,
    PRIMARY KEY (game, type, user_id)
);
CREATE INDEX IF NOT EXISTS records_rank ON records (game, type, score DESC, reached);
CREATE TABLE IF NOT EXISTS score_counts (
    game TEXT NOT NULL,
    type TEXT NOT NULL,
    score INTEGER NOT NULL,
    players BIGINT NOT NULL,
    PRIMARY KEY (game, type, score)
);
CREATE SEQUENCE IF NOT EXISTS records_reached;
)sql";

struct Statement {
    const char* name;
    const char* sql;
};

constexpr Statement SelectBestForUpdate{"select_best_for_update",
    "SELECT score, user_name FROM records WHERE game = $1 AND type = $2 AND user_id = $3 FOR UPDATE"};
constexpr Statement SelectBest{"select_best",
    "SELECT score, user_name, reached, description FROM records WHERE game = $1 AND type = $2 AND user_id = $3"};
constexpr Statement InsertRecord{"insert_record",
    "INSERT INTO records (game, type, user_id, user_name, description, score, reached) "
    "VALUES ($1, $2, $3, $4, $5, $6, nextval('records_reached')) ON CONFLICT DO NOTHING"};
constexpr Statement UpdateBest{"update_best",
    "UPDATE records SET user_name = $4, description = $5, score = $6, reached = nextval('records_reached') "
    "WHERE game = $1 AND type = $2 AND user_id = $3"};
constexpr Statement UpdateName{"update_name",
    "UPDATE records SET user_name = $4 WHERE game = $1 AND type = $2 AND user_id = $3"};
constexpr Statement CountUp{"count_up",
    "INSERT INTO score_counts (game, type, score, players) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (game, type, score) DO UPDATE SET players = score_counts.players + excluded.players"};
constexpr Statement CountDown{"count_down",
    "UPDATE score_counts SET players = players - 1 WHERE game = $1 AND type = $2 AND score = $3"};
constexpr Statement SelectTop{"select_top",
    "SELECT user_id, user_name, description, score FROM records WHERE game = $1 AND type = $2 "
    "ORDER BY score DESC, reached LIMIT $3"};
constexpr Statement PlayersAbove{"players_above",
    "SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE game = $1 AND type = $2 AND score > $3"};
constexpr Statement PlayersAtOrAbove{"players_at_or_above",
    "SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE game = $1 AND type = $2 AND score >= $3"};
constexpr Statement EarlierTies{"earlier_ties",
    "SELECT COUNT(*) FROM records WHERE game = $1 AND type = $2 AND score = $3 AND reached < $4"};

constexpr std::array AllStatements{SelectBestForUpdate, SelectBest, InsertRecord, UpdateBest, UpdateName,
    CountUp, CountDown, SelectTop, PlayersAbove, PlayersAtOrAbove, EarlierTies};

// A failure PostgreSQL asks the client to retry: serialization failure or deadlock.
class RetryableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Owns one PGresult.
class Result {
public:
    explicit Result(PGresult* result) : result(result) {}
    ~Result() { PQclear(result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result(Result&& other) noexcept : result(std::exchange(other.result, nullptr)) {}

    int Rows() const { return PQntuples(result); }
    std::string Text(int row, int column) const
    {
        return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
    }
    std::int64_t Integer(int row, int column) const { return std::stoll(Text(row, column)); }
    std::string AffectedRows() const { return PQcmdTuples(result); }

private:
    PGresult* result;
};

} // namespace

class PostgresRecordsDatabase::Connection {
public:
    explicit Connection(const std::string& url)
    {
        connection = PQconnectdb(url.c_str());
        if (PQstatus(connection) != CONNECTION_OK) {
            const std::string message = PQerrorMessage(connection);
            PQfinish(connection);
            throw std::runtime_error("PostgreSQL: cannot connect: " + message);
        }
        // Notices such as "relation already exists, skipping" are not errors; keep them off stderr.
        PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
    }
    ~Connection() { PQfinish(connection); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void PrepareAll()
    {
        for (const auto& statement : AllStatements)
            Check(PQprepare(connection, statement.name, statement.sql, 0, nullptr), "prepare");
    }

    Result Execute(const char* sql) { return Check(PQexec(connection, sql), sql); }

    template <std::size_t N>
    Result Run(const Statement& statement, const std::array<std::string, N>& values)
    {
        std::array<const char*, N> pointers{};
        for (std::size_t i = 0; i < N; ++i)
            pointers[i] = values[i].c_str();
        return Check(PQexecPrepared(connection, statement.name, static_cast<int>(N), pointers.data(), nullptr, nullptr, 0),
                     statement.name);
    }

    bool IsBroken() const { return PQstatus(connection) != CONNECTION_OK; }
    PGconn* Handle() const { return connection; }

private:
    Result Check(PGresult* raw, const char* what)
    {
        Result result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN)
            return result;
        const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
        const std::string message = std::string("PostgreSQL ") + what + ": " + PQerrorMessage(connection);
        if (state && (std::string_view(state) == "40001" || std::string_view(state) == "40P01"))
            throw RetryableError(message);
        throw std::runtime_error(message);
    }

    PGconn* connection = nullptr;
};

class PostgresRecordsDatabase::Lease {
public:
    Lease(PostgresRecordsDatabase& owner, std::unique_ptr<Connection> connection)
        : owner(owner), connection(std::move(connection)) {}
    Lease(Lease&& other) noexcept : owner(other.owner), connection(std::move(other.connection)) {}
    ~Lease()
    {
        // A connection that broke or was left inside a transaction is not handed out again.
        if (!connection || connection->IsBroken() || PQtransactionStatus(connection->Handle()) != PQTRANS_IDLE)
            return;
        std::lock_guard lock(owner.poolMutex);
        owner.idle.push_back(std::move(connection));
    }
    Connection& operator*() const { return *connection; }

private:
    PostgresRecordsDatabase& owner;
    std::unique_ptr<Connection> connection;
};

namespace {

// Rolls back unless committed.
class Transaction {
public:
    Transaction(PostgresRecordsDatabase::Connection& connection, const char* begin) : connection(connection)
    {
        connection.Execute(begin);
    }
    ~Transaction()
    {
        if (!done)
            PQclear(PQexec(connection.Handle(), "ROLLBACK"));
    }
    void Commit()
    {
        connection.Execute("COMMIT");
        done = true;
    }

private:
    PostgresRecordsDatabase::Connection& connection;
    bool done = false;
};

std::vector<RecordEntry> ReadTop(PostgresRecordsDatabase::Connection& connection, const RecordsBoard& board, int count)
{
    const Result rows = connection.Run(SelectTop, std::array<std::string, 3>{board.gameName, board.gameType, std::to_string(count)});
    std::vector<RecordEntry> entries;
    entries.reserve(static_cast<std::size_t>(rows.Rows()));
    for (int row = 0; row < rows.Rows(); ++row) {
        RecordEntry entry;
        entry.position = row + 1;
        entry.userId = rows.Text(row, 0);
        entry.userName = rows.Text(row, 1);
        entry.description = rows.Text(row, 2);
        entry.score = static_cast<std::int32_t>(rows.Integer(row, 3));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Escapes a value for COPY's text format.
std::string CopyText(const std::string& value)
{
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\t': escaped += "\\t"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

} // namespace

PostgresRecordsDatabase::PostgresRecordsDatabase(std::string url) : url(std::move(url))
{
    auto connection = std::make_unique<Connection>(this->url);
    {
        // Several server processes may start at once; the lock keeps their schema creation apart.
        Transaction transaction(*connection, "BEGIN");
        connection->Execute("SELECT pg_advisory_xact_lock(4711017)");
        connection->Execute(Schema);
        transaction.Commit();
    }
    connection->PrepareAll();
    idle.push_back(std::move(connection));
}

PostgresRecordsDatabase::~PostgresRecordsDatabase() = default;

PostgresRecordsDatabase::Lease PostgresRecordsDatabase::Borrow()
{
    {
        std::lock_guard lock(poolMutex);
        if (!idle.empty()) {
            auto connection = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    auto connection = std::make_unique<Connection>(url);
    connection->PrepareAll();
    return Lease(*this, std::move(connection));
}

void PostgresRecordsDatabase::Store(const RecordsBoard& board, const RecordSubmission& submission)
{
    const std::string score = std::to_string(submission.score);
    for (int attempt = 1;; ++attempt) {
        auto lease = Borrow();
        Connection& connection = *lease;
        try {
            Transaction transaction(connection, "BEGIN");
            const Result best = connection.Run(SelectBestForUpdate, std::array<std::string, 3>{board.gameName, board.gameType, submission.userId});
            if (best.Rows() == 0) {
                const Result inserted = connection.Run(InsertRecord, std::array<std::string, 6>{
                    board.gameName, board.gameType, submission.userId, submission.userName, submission.description, score});
                // Another store of the same new player got in first: start over and update its row.
                if (inserted.AffectedRows() != "1")
                    throw RetryableError("PostgreSQL: concurrent first store");
                connection.Run(CountUp, std::array<std::string, 4>{board.gameName, board.gameType, score, "1"});
            } else if (submission.score > best.Integer(0, 0)) {
                connection.Run(UpdateBest, std::array<std::string, 6>{
                    board.gameName, board.gameType, submission.userId, submission.userName, submission.description, score});
                // The lower score's count first: every store locks the counts in ascending order.
                connection.Run(CountDown, std::array<std::string, 3>{board.gameName, board.gameType, best.Text(0, 0)});
                connection.Run(CountUp, std::array<std::string, 4>{board.gameName, board.gameType, score, "1"});
            } else if (submission.userName != best.Text(0, 1)) {
                connection.Run(UpdateName, std::array<std::string, 4>{board.gameName, board.gameType, submission.userId, submission.userName});
            }
            transaction.Commit();
            return;
        } catch (const RetryableError&) {
            if (attempt >= 5)
                throw;
        }
    }
}

std::vector<RecordEntry> PostgresRecordsDatabase::Top(const RecordsBoard& board, int count)
{
    auto lease = Borrow();
    return ReadTop(*lease, board, count);
}

std::vector<RecordEntry> PostgresRecordsDatabase::Table(const RecordsBoard& board, const std::string& userId, int count)
{
    auto lease = Borrow();
    Connection& connection = *lease;
    Transaction transaction(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    auto entries = ReadTop(connection, board, count);
    bool listed = false;
    for (const auto& entry : entries)
        listed = listed || entry.userId == userId;
    if (!listed) {
        const Result own = connection.Run(SelectBest, std::array<std::string, 3>{board.gameName, board.gameType, userId});
        if (own.Rows() == 1) {
            RecordEntry entry;
            entry.userId = userId;
            entry.score = static_cast<std::int32_t>(own.Integer(0, 0));
            entry.userName = own.Text(0, 1);
            entry.description = own.Text(0, 3);
            const Result above = connection.Run(PlayersAbove, std::array<std::string, 3>{board.gameName, board.gameType, own.Text(0, 0)});
            const Result ties = connection.Run(EarlierTies, std::array<std::string, 4>{board.gameName, board.gameType, own.Text(0, 0), own.Text(0, 2)});
            entry.position = above.Integer(0, 0) + ties.Integer(0, 0) + 1;
            entries.push_back(std::move(entry));
        }
    }
    transaction.Commit();
    return entries;
}

std::optional<std::int32_t> PostgresRecordsDatabase::BestScore(const RecordsBoard& board, const std::string& userId)
{
    auto lease = Borrow();
    const Result best = (*lease).Run(SelectBest, std::array<std::string, 3>{board.gameName, board.gameType, userId});
    if (best.Rows() == 0)
        return std::nullopt;
    return static_cast<std::int32_t>(best.Integer(0, 0));
}

std::int64_t PostgresRecordsDatabase::Place(const RecordsBoard& board, std::int32_t score)
{
    auto lease = Borrow();
    const Result count = (*lease).Run(PlayersAtOrAbove, std::array<std::string, 3>{board.gameName, board.gameType, std::to_string(score)});
    return count.Integer(0, 0) + 1;
}

void PostgresRecordsDatabase::Seed(const RecordsBoard& board, const std::vector<RecordSubmission>& players)
{
    if (players.empty())
        return;
    auto lease = Borrow();
    Connection& connection = *lease;
    Transaction transaction(connection, "BEGIN");
    // Reserve one block of the reaching order for the whole list.
    const Result first = connection.Execute("SELECT nextval('records_reached')");
    const std::int64_t base = first.Integer(0, 0);
    connection.Execute(("SELECT setval('records_reached', " + std::to_string(base + static_cast<std::int64_t>(players.size())) + ")").c_str());

    connection.Execute("COPY records (game, type, user_id, user_name, description, score, reached) FROM STDIN");
    std::string chunk;
    std::map<std::int32_t, std::int64_t> counts;
    const std::string prefix = CopyText(board.gameName) + "\t" + CopyText(board.gameType) + "\t";
    const auto flush = [&] {
        if (PQputCopyData(connection.Handle(), chunk.data(), static_cast<int>(chunk.size())) != 1)
            throw std::runtime_error(std::string("PostgreSQL COPY: ") + PQerrorMessage(connection.Handle()));
        chunk.clear();
    };
    for (std::size_t i = 0; i < players.size(); ++i) {
        const auto& player = players[i];
        chunk += prefix + CopyText(player.userId) + "\t" + CopyText(player.userName) + "\t" + CopyText(player.description) +
                 "\t" + std::to_string(player.score) + "\t" + std::to_string(base + static_cast<std::int64_t>(i)) + "\n";
        ++counts[player.score];
        if (chunk.size() > (1 << 20))
            flush();
    }
    flush();
    if (PQputCopyEnd(connection.Handle(), nullptr) != 1)
        throw std::runtime_error(std::string("PostgreSQL COPY: ") + PQerrorMessage(connection.Handle()));
    while (PGresult* raw = PQgetResult(connection.Handle())) {
        const Result done(raw);
        if (PQresultStatus(raw) != PGRES_COMMAND_OK)
            throw std::runtime_error(std::string("PostgreSQL COPY: ") + PQerrorMessage(connection.Handle()));
    }
    for (const auto& [score, count] : counts)
        connection.Run(CountUp, std::array<std::string, 4>{board.gameName, board.gameType, std::to_string(score), std::to_string(count)});
    transaction.Commit();
}
