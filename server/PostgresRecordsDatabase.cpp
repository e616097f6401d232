#include "server/PostgresRecordsDatabase.h"

#include "server/PostgresLibrary.h"
#include "server/Resumption.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <fcntl.h>

#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

const PostgresLibrary& Pq() { return PostgresLibrary::Get(); }

// Run at each start, so its statements have to tolerate what already exists. The two backfills act
// just while their count table is entirely empty, and they need the tables they read from to be
// created above them. The index `records_rank` has the order used for ranking: higher score first,
// then the earlier `reached`.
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
-- Players per score and block of the reaching order: a position among many equal scores is then a
-- sum over the earlier blocks and a count within one block, not a count of every earlier tie.
CREATE TABLE IF NOT EXISTS tie_counts (
    game TEXT NOT NULL,
    type TEXT NOT NULL,
    score INTEGER NOT NULL,
    block BIGINT NOT NULL,
    players BIGINT NOT NULL,
    PRIMARY KEY (game, type, score, block)
);
-- Raised by every store that may change the first rows of a board, in the store's own transaction, so
-- a server can keep the first rows it read for as long as the number it read with them is current.
CREATE TABLE IF NOT EXISTS top_versions (
    game TEXT NOT NULL,
    type TEXT NOT NULL,
    version BIGINT NOT NULL,
    PRIMARY KEY (game, type)
);
-- Players per band of 32 scores: the players with a higher score are then a sum over the higher bands
-- and the higher scores of the player's own band, not over every higher score.
CREATE TABLE IF NOT EXISTS band_counts (
    game TEXT NOT NULL,
    type TEXT NOT NULL,
    band INTEGER NOT NULL,
    players BIGINT NOT NULL,
    PRIMARY KEY (game, type, band)
);
INSERT INTO band_counts (game, type, band, players)
    SELECT game, type, score >> 5, SUM(players) FROM score_counts
    WHERE NOT EXISTS (SELECT 1 FROM band_counts) GROUP BY 1, 2, 3;
CREATE SEQUENCE IF NOT EXISTS records_reached;
-- Records kept before the blocks were counted are counted once.
INSERT INTO tie_counts (game, type, score, block, players)
    SELECT game, type, score, reached >> 12, COUNT(*) FROM records
    WHERE NOT EXISTS (SELECT 1 FROM tie_counts) GROUP BY 1, 2, 3, 4;
)sql";

// The reaching order is counted in blocks of 2^12 (see tie_counts; the SQL here writes the 12 out).
constexpr int BlockShift = 12;
// Scores are counted in bands of 2^5 too (see band_counts; the SQL writes the 5 out).
constexpr int BandShift = 5;

// Values 4096 to 8191 share block 1, so 5000 gives "1". The shift has to agree with the SQL, which
// computes the same block from `reached`.
std::string BlockOf(std::int64_t reached)
{
    return std::to_string(reached >> BlockShift);
}

// Score 70 lies in band 2, which covers 64 to 95. The right shift rounds down for negative scores
// as well, in C++20 as in PostgreSQL, so -1 is in band -1 on both sides.
std::string BandOf(std::int32_t score)
{
    return std::to_string(score >> BandShift);
}

// A store whose player ends with a score at least that of this row of the table may change the first
// rows, and raises the board's top version. Scores only rise, so a row below it stays below.
// The SQL writes the number out (OFFSET 999); first rows are kept only for counts up to it.
constexpr int WatchedRows = 1000;

struct Statement {
    const char* name;
    const char* sql;
};

// The row lock lasts until the transaction ends, which makes two stores for the same player take
// turns. A player without a row leaves nothing to lock; InsertRecord deals with that race.
constexpr Statement SelectBestForUpdate{"select_best_for_update",
    "SELECT score, user_name, reached FROM records WHERE game = $1 AND type = $2 AND user_id = $3 FOR UPDATE"};
constexpr Statement SelectBest{"select_best",
    "SELECT score, user_name, reached, description FROM records WHERE game = $1 AND type = $2 AND user_id = $3"};
// When another transaction has already inserted the player, this returns no row instead of
// failing, and Store starts over. The sequence number drawn is lost then, which does no harm
// because ranking compares the numbers and does not need them to be gapless.
constexpr Statement InsertRecord{"insert_record",
    "INSERT INTO records (game, type, user_id, user_name, description, score, reached) "
    "VALUES ($1, $2, $3, $4, $5, $6, nextval('records_reached')) ON CONFLICT DO NOTHING RETURNING reached"};
// A better score draws a new `reached`, which places the player behind those who got to that score
// earlier.
constexpr Statement UpdateBest{"update_best",
    "UPDATE records SET user_name = $4, description = $5, score = $6, reached = nextval('records_reached') "
    "WHERE game = $1 AND type = $2 AND user_id = $3 RETURNING reached"};
// Leaves `reached` alone, so a new name does not cost the player their place among equal scores.
constexpr Statement UpdateName{"update_name",
    "UPDATE records SET user_name = $4 WHERE game = $1 AND type = $2 AND user_id = $3"};
// `excluded.players` is the $4 of this call: 1 for a single store, or the number of players with
// that score when a whole list is seeded.
constexpr Statement CountUp{"count_up",
    "INSERT INTO score_counts (game, type, score, players) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (game, type, score) DO UPDATE SET players = score_counts.players + excluded.players"};
// The row stays behind with 0 players when the last one leaves, which does not affect the sums.
constexpr Statement CountDown{"count_down",
    "UPDATE score_counts SET players = players - 1 WHERE game = $1 AND type = $2 AND score = $3"};
constexpr Statement BandUp{"band_up",
    "INSERT INTO band_counts (game, type, band, players) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (game, type, band) DO UPDATE SET players = band_counts.players + excluded.players"};
constexpr Statement BandDown{"band_down",
    "UPDATE band_counts SET players = players - 1 WHERE game = $1 AND type = $2 AND band = $3"};
constexpr Statement TieUp{"tie_up",
    "INSERT INTO tie_counts (game, type, score, block, players) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (game, type, score, block) DO UPDATE SET players = tie_counts.players + excluded.players"};
constexpr Statement TieDown{"tie_down",
    "UPDATE tie_counts SET players = players - 1 WHERE game = $1 AND type = $2 AND score = $3 AND block = $4"};
// $3 is the player's score after the store; with fewer rows than watched every store raises it.
constexpr Statement BumpTopVersion{"bump_top_version",
    "INSERT INTO top_versions (game, type, version) SELECT $1, $2, 1 "
    "WHERE $3::integer >= COALESCE((SELECT score FROM records WHERE game = $1 AND type = $2"
    "                              ORDER BY score DESC, reached OFFSET 999 LIMIT 1), $3::integer) "
    "ON CONFLICT (game, type) DO UPDATE SET version = top_versions.version + 1"};
constexpr Statement RaiseTopVersion{"raise_top_version",
    "INSERT INTO top_versions (game, type, version) VALUES ($1, $2, 1) "
    "ON CONFLICT (game, type) DO UPDATE SET version = top_versions.version + 1"};
constexpr Statement SelectTop{"select_top",
    "SELECT user_id, user_name, description, score FROM records WHERE game = $1 AND type = $2 "
    "ORDER BY score DESC, reached LIMIT $3"};
// The table answer in one statement, and so one snapshot: the board's top version (part 2), the top
// rows (part 0) in order unless the caller already holds them for version $5, then the requester's
// row (part 1) with the players ahead of it: everyone in a higher band of scores, the higher scores
// of its own band, the equal scores of earlier blocks of the reaching order, and the earlier ones in
// its own block.
constexpr Statement SelectTable{"select_table",
    "WITH own AS (SELECT score, user_name, description, reached FROM records"
    "             WHERE game = $1 AND type = $2 AND user_id = $3),"
    " v AS (SELECT COALESCE((SELECT version FROM top_versions WHERE game = $1 AND type = $2), 0) AS version) "
    "SELECT 0 AS part, row_number() OVER (ORDER BY score DESC, reached) AS rank, user_id, user_name, description, score, 0::bigint "
    "FROM (SELECT user_id, user_name, description, score, reached FROM records WHERE game = $1 AND type = $2"
    "      AND (SELECT version FROM v) <> $5::bigint"
    "      ORDER BY score DESC, reached LIMIT $4) AS top "
    "UNION ALL "
    "SELECT 1, 0, $3::text, o.user_name, o.description, o.score,"
    " (SELECT COALESCE(SUM(b.players), 0) FROM band_counts b WHERE b.game = $1 AND b.type = $2 AND b.band > o.score >> 5)::bigint"
    " + (SELECT COALESCE(SUM(c.players), 0) FROM score_counts c WHERE c.game = $1 AND c.type = $2"
    "    AND c.score > o.score AND c.score <= ((o.score >> 5) << 5) + 31)::bigint"
    " + (SELECT COALESCE(SUM(t.players), 0) FROM tie_counts t"
    "    WHERE t.game = $1 AND t.type = $2 AND t.score = o.score AND t.block < o.reached >> 12)::bigint"
    " + (SELECT COUNT(*) FROM records r WHERE r.game = $1 AND r.type = $2 AND r.score = o.score"
    "    AND r.reached >= (o.reached >> 12) << 12 AND r.reached < o.reached) "
    "FROM own o "
    "UNION ALL "
    "SELECT 2, 0, '', '', '', 0, version FROM v "
    "ORDER BY part, rank"};
// Adds up the counts per score, so its cost grows with the number of distinct scores rather than
// of players.
constexpr Statement PlayersAtOrAbove{"players_at_or_above",
    "SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE game = $1 AND type = $2 AND score >= $3"};

// A new statement has to be added here as well: Run executes by name, and a name that was not
// prepared on the connection is an error.
constexpr std::array AllStatements{SelectBestForUpdate, SelectBest, InsertRecord, UpdateBest, UpdateName,
    CountUp, CountDown, BandUp, BandDown, TieUp, TieDown, BumpTopVersion, RaiseTopVersion, SelectTop, SelectTable, PlayersAtOrAbove};

// A failure PostgreSQL asks the client to retry: serialization failure or deadlock.
class RetryableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The connection to the server was lost (a restart, a killed backend): worth one more try on a new one.
class BrokenConnection : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

// Owns one PGresult.
class PostgresRecordsDatabase::Result {
public:
    explicit Result(PGresult* result) : result(result) {}
    ~Result() { Pq().PQclear(result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result(Result&& other) noexcept : result(std::exchange(other.result, nullptr)) {}

    int Rows() const { return Pq().PQntuples(result); }
    PGresult* Raw() const { return result; }
    std::string Text(int row, int column) const
    {
        return std::string(Pq().PQgetvalue(result, row, column), static_cast<std::size_t>(Pq().PQgetlength(result, row, column)));
    }
    std::int64_t Integer(int row, int column) const { return std::stoll(Text(row, column)); }

private:
    PGresult* result;
};

namespace {
using Result = PostgresRecordsDatabase::Result;
namespace asio = boost::asio;

} // namespace

class PostgresRecordsDatabase::Connection {
public:
    explicit Connection(const std::string& url)
    {
        connection = Pq().PQconnectdb(url.c_str());
        if (Pq().PQstatus(connection) != CONNECTION_OK) {
            const std::string message = Pq().PQerrorMessage(connection);
            Pq().PQfinish(connection);
            throw std::runtime_error("PostgreSQL: cannot connect: " + message);
        }
        // Notices such as "relation already exists, skipping" are not errors; keep them off stderr.
        Pq().PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
        // Every statement here has one good plan whatever its values (key lookups and ranges of
        // the indexes). Planned afresh for each call, planning cost as much as running the table read.
        try {
            Check(Pq().PQexec(connection, "SET plan_cache_mode = force_generic_plan"), "set plan_cache_mode");
        } catch (...) {
            Pq().PQfinish(connection);
            throw;
        }
    }
    ~Connection() { Pq().PQfinish(connection); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void PrepareAll()
    {
        for (const auto& statement : AllStatements)
            Check(Pq().PQprepare(connection, statement.name, statement.sql, 0, nullptr), "prepare");
    }

    Result Execute(const char* sql) { return Check(Pq().PQexec(connection, sql), sql); }

    template <std::size_t N>
    Result Run(const Statement& statement, const std::array<std::string, N>& values)
    {
        std::array<const char*, N> pointers{};
        for (std::size_t i = 0; i < N; ++i)
            pointers[i] = values[i].c_str();
        return Check(Pq().PQexecPrepared(connection, statement.name, static_cast<int>(N), pointers.data(), nullptr, nullptr, 0),
                     statement.name);
    }

    bool IsBroken() const { return Pq().PQstatus(connection) != CONNECTION_OK; }
    PGconn* Handle() const { return connection; }

private:
    Result Check(PGresult* raw, const char* what)
    {
        Result result(raw);
        const ExecStatusType status = Pq().PQresultStatus(raw);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN)
            return result;
        const char* state = Pq().PQresultErrorField(raw, PG_DIAG_SQLSTATE);
        const std::string message = std::string("PostgreSQL ") + what + ": " + Pq().PQerrorMessage(connection);
        if (state && (std::string_view(state) == "40001" || std::string_view(state) == "40P01"))
            throw RetryableError(message);
        if (Pq().PQstatus(connection) != CONNECTION_OK)
            throw BrokenConnection(message);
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
        if (!connection || connection->IsBroken() || Pq().PQtransactionStatus(connection->Handle()) != PQTRANS_IDLE)
            return;
        std::lock_guard lock(owner.poolMutex);
        owner.idle.push_back(std::move(connection));
    }
    Connection& operator*() const { return *connection; }

private:
    PostgresRecordsDatabase& owner;
    std::unique_ptr<Connection> connection;
};

// One connection of one I/O thread in pipeline mode: queries go out without waiting for the answers
// of those before them, several leave in one write, and the answers are read back in order whenever
// the socket has them, on the I/O thread and without blocking it. Everything here runs on that thread.
class PostgresRecordsDatabase::Pipeline : public std::enable_shared_from_this<Pipeline> {
public:
    explicit Pipeline(asio::any_io_executor executor) : executor(std::move(executor)), socket(this->executor) {}
    ~Pipeline()
    {
        // Only when the I/O thread ends, after every request: what still waits is this connection's
        // own setup, whose coroutine ends with its handler here.
        std::vector<std::unique_ptr<Resumption>> handlers;
        for (Waiter* waiter : waiting)
            if (waiter->resume)
                handlers.push_back(std::move(waiter->resume));
        waiting.clear();
        handlers.clear();
        openWaiters.clear();
        if (connection)
            Pq().PQfinish(connection);
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Connects without blocking, then prepares every statement.
    asio::awaitable<void> Open(const std::string& url)
    {
        connection = Pq().PQconnectStart(url.c_str());
        if (!connection || Pq().PQstatus(connection) == CONNECTION_BAD)
            throw BrokenConnection("PostgreSQL: cannot connect: " + Message());
        for (PostgresPollingStatusType polling = PGRES_POLLING_WRITING; polling != PGRES_POLLING_OK;) {
            if (polling == PGRES_POLLING_FAILED)
                throw BrokenConnection("PostgreSQL: cannot connect: " + Message());
            // The socket may change while libpq tries the addresses of a host in turn.
            asio::posix::stream_descriptor waiting(executor, Watch());
            const auto direction = polling == PGRES_POLLING_READING ? asio::posix::descriptor_base::wait_read
                                                                    : asio::posix::descriptor_base::wait_write;
            auto [error] = co_await waiting.async_wait(direction, asio::as_tuple(asio::use_awaitable));
            if (error)
                throw BrokenConnection("PostgreSQL: cannot connect: " + error.message());
            polling = Pq().PQconnectPoll(connection);
        }
        Pq().PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
        if (Pq().PQsetnonblocking(connection, 1) != 0 || Pq().PQenterPipelineMode(connection) != 1)
            throw BrokenConnection("PostgreSQL: cannot enter pipeline mode: " + Message());
        socket.assign(Watch());
        // As the pooled connections are set up (see Connection).
        std::vector<Waiter> setup(AllStatements.size() + 1);
        try {
            if (Pq().PQsendQueryParams(connection, "SET plan_cache_mode = force_generic_plan", 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
                throw BrokenConnection("PostgreSQL: " + Message());
            Queue(setup[0], "set plan_cache_mode");
            for (std::size_t i = 0; i < AllStatements.size(); ++i) {
                if (Pq().PQsendPrepare(connection, AllStatements[i].name, AllStatements[i].sql, 0, nullptr) != 1)
                    throw BrokenConnection("PostgreSQL prepare: " + Message());
                Queue(setup[i + 1], AllStatements[i].name);
            }
            for (auto& waiter : setup)
                co_await Wait(waiter);
        } catch (...) {
            // The setup's waiters end with this frame: none may be completed later.
            broken = true;
            waiting.clear();
            throw;
        }
        ready = true;
    }

    void MarkBroken() { broken = true; }
    // The setup has ended, made or failed: the requests that waited for it go on.
    void Opened()
    {
        opening = false;
        for (auto& resume : openWaiters)
            asio::post(executor, [resume = std::shared_ptr<Resumption>(std::move(resume))] { (*resume)(); });
        openWaiters.clear();
    }
    asio::awaitable<void> WaitOpened()
    {
        if (opening)
            co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(
                [this](auto handler) { openWaiters.push_back(std::make_unique<ResumptionOf<decltype(handler)>>(std::move(handler))); },
                asio::use_awaitable);
    }
    bool Ready() const { return ready && !broken; }
    // Still in its setup, which refers to it: not to be replaced yet.
    bool Opening() const { return opening; }

    template <std::size_t N>
    asio::awaitable<Result> Run(const Statement& statement, const std::array<std::string, N>& values)
    {
        if (!connection || broken)
            throw BrokenConnection("PostgreSQL: the connection is broken");
        std::array<const char*, N> pointers{};
        for (std::size_t i = 0; i < N; ++i)
            pointers[i] = values[i].c_str();
        if (Pq().PQsendQueryPrepared(connection, statement.name, static_cast<int>(N), pointers.data(), nullptr, nullptr, 0) != 1)
            throw BrokenConnection(std::string("PostgreSQL ") + statement.name + ": " + Message());
        Waiter waiter;
        Queue(waiter, statement.name);
        co_return co_await Wait(waiter);
    }

    bool Broken() const { return broken; }
    std::size_t Waiting() const { return waiting.size(); }

private:
    struct Waiter {
        Waiter() = default;
        Waiter(const Waiter&) = delete;
        Waiter& operator=(const Waiter&) = delete;
        // A result nobody took (a setup that failed part way) is not left behind.
        ~Waiter()
        {
            if (result)
                Pq().PQclear(result);
        }
        const char* what = "";
        PGresult* result = nullptr;
        std::optional<std::string> brokenBecause;
        bool done = false;
        std::unique_ptr<Resumption> resume;
    };

    std::string Message() const { return connection ? Pq().PQerrorMessage(connection) : "out of memory"; }

    // A copy of libpq's socket to wait on: libpq closes its own when it finds the connection lost,
    // and a closed (or reused) number must never be what the I/O thread watches.
    int Watch() const
    {
        const int copy = ::fcntl(Pq().PQsocket(connection), F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            throw BrokenConnection("PostgreSQL: no socket to wait on");
        return copy;
    }

    // Ends the query with a sync point of its own, so a failure aborts no other query, and sends what
    // this wake-up of the I/O thread queued in one write.
    void Queue(Waiter& waiter, const char* what)
    {
        waiter.what = what;
        if (Pq().PQpipelineSync(connection) != 1) {
            broken = true;
            throw BrokenConnection(std::string("PostgreSQL ") + what + ": " + Message());
        }
        waiting.push_back(&waiter);
        if (!flushing) {
            flushing = true;
            asio::post(executor, [weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->Flush();
            });
        }
        if (!reading) {
            reading = true;
            WaitReadable();
        }
    }

    asio::awaitable<Result> Wait(Waiter& waiter)
    {
        if (!waiter.done)
            co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(
                [&waiter](auto handler) { waiter.resume = std::make_unique<ResumptionOf<decltype(handler)>>(std::move(handler)); },
                asio::use_awaitable);
        Result result(std::exchange(waiter.result, nullptr));
        if (waiter.brokenBecause)
            throw BrokenConnection(*waiter.brokenBecause);
        const ExecStatusType status = Pq().PQresultStatus(result.Raw());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // A server going down answers with an error before it closes: that is a broken
            // connection too, tried again elsewhere, not a failed request.
            const char* state = Pq().PQresultErrorField(result.Raw(), PG_DIAG_SQLSTATE);
            const std::string_view code = state ? state : "";
            if (Pq().PQstatus(connection) != CONNECTION_OK || code.starts_with("08") || code.starts_with("57P")) {
                broken = true;
                throw BrokenConnection(std::string("PostgreSQL ") + waiter.what + ": the connection was lost");
            }
        }
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        {
            const char* message = Pq().PQresultErrorField(result.Raw(), PG_DIAG_MESSAGE_PRIMARY);
            throw std::runtime_error(std::string("PostgreSQL ") + waiter.what + ": " + (message ? message : "failed"));
        }
        co_return result;
    }

    void Flush()
    {
        flushing = false;
        if (broken || !connection)
            return;
        const int left = Pq().PQflush(connection);
        if (left < 0 || Pq().PQstatus(connection) != CONNECTION_OK) {
            Fail("PostgreSQL: cannot send: " + Message());
        } else if (left > 0 && !writing) {
            writing = true;
            socket.async_wait(asio::posix::descriptor_base::wait_write, [weak = weak_from_this()](boost::system::error_code error) {
                if (const auto self = weak.lock()) {
                    self->writing = false;
                    if (error)
                        self->Fail("PostgreSQL: cannot send: " + error.message());
                    else
                        self->Flush();
                }
            });
        }
    }

    void WaitReadable()
    {
        socket.async_wait(asio::posix::descriptor_base::wait_read, [weak = weak_from_this()](boost::system::error_code error) {
            if (const auto self = weak.lock())
                self->Readable(error);
        });
    }

    void Readable(boost::system::error_code error)
    {
        if (error || Pq().PQconsumeInput(connection) != 1) {
            Fail("PostgreSQL: the connection was lost: " + (error ? error.message() : Message()));
            return;
        }
        bool ended = false;
        while (!waiting.empty() && !Pq().PQisBusy(connection)) {
            PGresult* result = Pq().PQgetResult(connection);
            if (!result) {
                if (ended)
                    break; // nothing more has arrived yet
                ended = true; // the end of one query's results
                continue;
            }
            ended = false;
            if (Pq().PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
                Pq().PQclear(result);
                Waiter* waiter = waiting.front();
                waiting.pop_front();
                Complete(*waiter);
                continue;
            }
            Waiter& waiter = *waiting.front();
            if (waiter.result)
                Pq().PQclear(waiter.result); // one statement, one result: keep the last
            waiter.result = result;
        }
        if (Pq().PQstatus(connection) != CONNECTION_OK) {
            Fail("PostgreSQL: the connection was lost: " + Message());
            return;
        }
        reading = !waiting.empty();
        if (reading)
            WaitReadable();
    }

    void Complete(Waiter& waiter)
    {
        waiter.done = true;
        if (!waiter.result && !waiter.brokenBecause)
            waiter.brokenBecause = std::string("PostgreSQL ") + waiter.what + ": no result";
        if (auto resume = std::move(waiter.resume))
            asio::post(executor, [resume = std::shared_ptr<Resumption>(std::move(resume))] { (*resume)(); });
    }

    // Every query still waiting fails as on a broken connection: each is tried once more on a new one.
    void Fail(const std::string& why)
    {
        broken = true;
        while (!waiting.empty()) {
            Waiter* waiter = waiting.front();
            waiting.pop_front();
            waiter->brokenBecause = why;
            Complete(*waiter);
        }
    }

    asio::any_io_executor executor;
    asio::posix::stream_descriptor socket;
    PGconn* connection = nullptr;
    std::deque<Waiter*> waiting;
    bool opening = true;
    std::vector<std::unique_ptr<Resumption>> openWaiters;
    bool ready = false;
    bool broken = false;
    bool reading = false;
    bool writing = false;
    bool flushing = false;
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
            Pq().PQclear(Pq().PQexec(connection.Handle(), "ROLLBACK"));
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
        // The query has no offset and is fully ordered, so the row number is the position. Equal
        // scores get different positions, the earlier one first.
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
        // These characters have a meaning in the COPY format: tab separates columns, line ends
        // separate rows and the backslash starts an escape. Doubling the backslash also keeps a
        // name of backslash and N from being read as NULL.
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
    // The parameter of the same name has been moved from by now, hence `this->url`.
    auto connection = std::make_unique<Connection>(this->url);
    {
        // Several server processes may start at once; the lock keeps their schema creation apart.
        Transaction transaction(*connection, "BEGIN");
        // A transaction-level lock: it is released by the commit or rollback and needs no unlock
        // call.
        connection->Execute("SELECT pg_advisory_xact_lock(4711017)");
        connection->Execute(Schema);
        transaction.Commit();
    }
    // Has to follow the commit of the schema, because preparing a statement fails while its tables
    // do not exist.
    connection->PrepareAll();
    idle.push_back(std::move(connection));
}

// Defined here because destroying the pooled connections needs the complete Connection type.
PostgresRecordsDatabase::~PostgresRecordsDatabase() = default;

template <typename Work>
auto PostgresRecordsDatabase::Retrying(Work work)
{
    try {
        return work();
    } catch (const BrokenConnection&) {
        // After a restart of the database every pooled connection is dead, though none knows it
        // yet: drop them all, so the retry and the requests after it connect afresh.
        std::vector<std::unique_ptr<Connection>> dropped;
        {
            std::lock_guard lock(poolMutex);
            dropped.swap(idle);
        }
        return work();
    }
}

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
    // Connecting happens outside the lock, so threads that find an idle connection do not wait for
    // it. The new connection joins the pool when its lease ends.
    auto connection = std::make_unique<Connection>(url);
    connection->PrepareAll();
    return Lease(*this, std::move(connection));
}

void PostgresRecordsDatabase::Store(const RecordsBoard& board, const RecordSubmission& submission)
{
    return Retrying([&] {
        const std::string score = std::to_string(submission.score);
        for (int attempt = 1;; ++attempt) {
            auto lease = Borrow();
            Connection& connection = *lease;
            try {
                // Most stores repeat the player's best under the same name: a read without a lock, and so
                // without a commit to wait for, settles those.
                if (attempt == 1) {
                    const Result known = connection.Run(SelectBest, std::array<std::string, 3>{board.gameName, board.gameType, submission.userId});
                    if (known.Rows() == 1 && submission.score <= known.Integer(0, 0) && submission.userName == known.Text(0, 1))
                        return;
                }
                Transaction transaction(connection, "BEGIN");
                const Result best = connection.Run(SelectBestForUpdate, std::array<std::string, 3>{board.gameName, board.gameType, submission.userId});
                // Counts are locked in ascending order of score (score_counts, then tie_counts, for each
                // score), then the bands in ascending order, so two stores never wait for each other in a
                // circle.
                if (best.Rows() == 0) {
                    const Result inserted = connection.Run(InsertRecord, std::array<std::string, 6>{
                        board.gameName, board.gameType, submission.userId, submission.userName, submission.description, score});
                    // Another store of the same new player got in first: start over and update its row.
                    if (inserted.Rows() != 1)
                        throw RetryableError("PostgreSQL: concurrent first store");
                    connection.Run(CountUp, std::array<std::string, 4>{board.gameName, board.gameType, score, "1"});
                    connection.Run(TieUp, std::array<std::string, 5>{board.gameName, board.gameType, score, BlockOf(inserted.Integer(0, 0)), "1"});
                    connection.Run(BandUp, std::array<std::string, 4>{board.gameName, board.gameType, BandOf(submission.score), "1"});
                    connection.Run(BumpTopVersion, std::array<std::string, 3>{board.gameName, board.gameType, score});
                } else if (submission.score > best.Integer(0, 0)) {
                    const Result updated = connection.Run(UpdateBest, std::array<std::string, 6>{
                        board.gameName, board.gameType, submission.userId, submission.userName, submission.description, score});
                    connection.Run(CountDown, std::array<std::string, 3>{board.gameName, board.gameType, best.Text(0, 0)});
                    connection.Run(TieDown, std::array<std::string, 4>{board.gameName, board.gameType, best.Text(0, 0), BlockOf(best.Integer(0, 2))});
                    connection.Run(CountUp, std::array<std::string, 4>{board.gameName, board.gameType, score, "1"});
                    connection.Run(TieUp, std::array<std::string, 5>{board.gameName, board.gameType, score, BlockOf(updated.Integer(0, 0)), "1"});
                    const auto oldScore = static_cast<std::int32_t>(best.Integer(0, 0));
                    if (BandOf(oldScore) != BandOf(submission.score)) {
                        connection.Run(BandDown, std::array<std::string, 3>{board.gameName, board.gameType, BandOf(oldScore)});
                        connection.Run(BandUp, std::array<std::string, 4>{board.gameName, board.gameType, BandOf(submission.score), "1"});
                    }
                    connection.Run(BumpTopVersion, std::array<std::string, 3>{board.gameName, board.gameType, score});
                } else if (submission.userName != best.Text(0, 1)) {
                    connection.Run(UpdateName, std::array<std::string, 4>{board.gameName, board.gameType, submission.userId, submission.userName});
                    connection.Run(BumpTopVersion, std::array<std::string, 3>{board.gameName, board.gameType, best.Text(0, 0)});
                }
                transaction.Commit();
                return;
            } catch (const RetryableError&) {
                if (attempt >= 5)
                    throw;
            }
        }
    });
}

std::vector<RecordEntry> PostgresRecordsDatabase::Top(const RecordsBoard& board, int count)
{
    return Retrying([&] {
        auto lease = Borrow();
        return ReadTop(*lease, board, count);
    });
}

PostgresRecordsDatabase::KeptTop PostgresRecordsDatabase::Kept(const TopKey& key, bool keep)
{
    if (!keep)
        return {};
    std::lock_guard lock(topMutex);
    if (const auto found = tops.find(key); found != tops.end())
        return found->second;
    return {};
}

RecordsTable PostgresRecordsDatabase::TableFrom(const Result& rows, const TopKey& key, bool keep, const KeptTop& kept,
                                                const std::string& userId)
{
    RecordsTable table;
    std::vector<RecordEntry> top;
    std::optional<RecordEntry> own;
    std::int64_t version = -1;
    for (int row = 0; row < rows.Rows(); ++row) {
        const std::int64_t part = rows.Integer(row, 0);
        if (part == 2) {
            version = rows.Integer(row, 6);
            continue;
        }
        RecordEntry entry;
        entry.userId = rows.Text(row, 2);
        entry.userName = rows.Text(row, 3);
        entry.description = rows.Text(row, 4);
        entry.score = static_cast<std::int32_t>(rows.Integer(row, 5));
        if (part == 0) {
            entry.position = static_cast<std::int64_t>(top.size()) + 1;
            top.push_back(std::move(entry));
        } else {
            entry.position = rows.Integer(row, 6) + 1;
            own = std::move(entry);
        }
    }
    if (version < 0)
        throw std::runtime_error("PostgreSQL select_table: no top version in the answer");
    if (kept.top && version == kept.version) {
        table.top = kept.top;
    } else {
        table.top = std::make_shared<const std::vector<RecordEntry>>(std::move(top));
        if (keep) {
            std::lock_guard lock(topMutex);
            KeptTop& slot = tops[key];
            if (!slot.top || version > slot.version)
                slot = KeptTop{version, table.top};
        }
    }
    for (const auto& entry : *table.top)
        table.requesterInTop = table.requesterInTop || entry.userId == userId;
    if (!table.requesterInTop)
        table.own = std::move(own);
    return table;
}

RecordsTable PostgresRecordsDatabase::Table(const RecordsBoard& board, const std::string& userId, int count)
{
    return Retrying([&] {
        // Other servers change the table too: the first rows are kept only with the top version they were
        // read at, and the database leaves them out of its answer while that version is current.
        const bool keep = count <= WatchedRows;
        const TopKey key{board.gameName, board.gameType, count};
        const KeptTop kept = Kept(key, keep);
        auto lease = Borrow();
        const Result rows = (*lease).Run(SelectTable, std::array<std::string, 5>{board.gameName, board.gameType, userId,
                                                                                 std::to_string(count), std::to_string(kept.version)});
        return TableFrom(rows, key, keep, kept, userId);
    });
}

namespace {

// The pipelines of this I/O thread, by the database they reach. Threads belong to one server, so
// they end (and close these) before its database does.
struct ThreadPipelines {
    struct Slot {
        std::shared_ptr<PostgresRecordsDatabase::Pipeline> pipeline;
        std::chrono::steady_clock::time_point lastTry;
    };
    std::map<const PostgresRecordsDatabase*, std::array<Slot, PostgresRecordsDatabase::PipelinesPerThread>> byDatabase;
};
thread_local ThreadPipelines threadPipelines;

} // namespace

asio::awaitable<std::shared_ptr<PostgresRecordsDatabase::Pipeline>> PostgresRecordsDatabase::PipelineHere()
{
    const auto executor = co_await asio::this_coro::executor;
    auto& slots = threadPipelines.byDatabase[this];
    std::shared_ptr<Pipeline> best;
    for (auto& slot : slots)
        if (slot.pipeline && slot.pipeline->Ready() && (!best || slot.pipeline->Waiting() < best->Waiting()))
            best = slot.pipeline;
    // A missing or broken one is made anew in the background, each not more often than ten times a
    // second, so a database that is down is not called for every request.
    const auto now = std::chrono::steady_clock::now();
    for (auto& slot : slots) {
        if ((slot.pipeline && (!slot.pipeline->Broken() || slot.pipeline->Opening())) ||
            now - slot.lastTry < std::chrono::milliseconds(100))
            continue;
        slot.lastTry = now;
        slot.pipeline = std::make_shared<Pipeline>(executor);
        // The slot owns the connection; its setup only borrows it and ends before any replacement.
        asio::co_spawn(
            executor,
            [](Pipeline* pipeline, std::string url) -> asio::awaitable<void> {
                try {
                    co_await pipeline->Open(url);
                } catch (const std::exception&) {
                    pipeline->MarkBroken(); // meanwhile the blocking connections answer
                }
                pipeline->Opened();
            }(slot.pipeline.get(), url),
            asio::detached);
    }
    if (best)
        co_return best;
    // While the thread's first connection is made, its requests wait for it rather than for a worker.
    for (auto& slot : slots) {
        if (auto pipeline = slot.pipeline; pipeline && pipeline->Opening()) {
            co_await pipeline->WaitOpened();
            if (pipeline->Ready())
                co_return pipeline;
        }
    }
    co_return nullptr;
}

asio::awaitable<std::optional<RecordsTable>> PostgresRecordsDatabase::TableHere(const RecordsBoard& board, const std::string& userId,
                                                                               int count)
{
    const auto pipeline = co_await PipelineHere();
    if (!pipeline)
        co_return std::nullopt;
    const bool keep = count <= WatchedRows;
    const TopKey key{board.gameName, board.gameType, count};
    const KeptTop kept = Kept(key, keep);
    // Named values, not temporaries of the awaited expression: GCC 12 destroys those twice.
    const std::array<std::string, 5> values{board.gameName, board.gameType, userId, std::to_string(count), std::to_string(kept.version)};
    std::optional<Result> rows;
    try {
        auto read = co_await pipeline->Run(SelectTable, values);
        rows.emplace(std::move(read));
    } catch (const BrokenConnection&) {
        co_return std::nullopt;
    }
    co_return TableFrom(*rows, key, keep, kept, userId);
}

asio::awaitable<std::optional<std::optional<std::int32_t>>> PostgresRecordsDatabase::BestScoreHere(const RecordsBoard& board,
                                                                                                  const std::string& userId)
{
    const auto pipeline = co_await PipelineHere();
    if (!pipeline)
        co_return std::nullopt;
    const std::array<std::string, 3> values{board.gameName, board.gameType, userId};
    std::optional<Result> best;
    try {
        auto read = co_await pipeline->Run(SelectBest, values);
        best.emplace(std::move(read));
    } catch (const BrokenConnection&) {
        co_return std::nullopt;
    }
    if (best->Rows() == 0)
        co_return std::optional<std::int32_t>();
    co_return std::optional<std::int32_t>(static_cast<std::int32_t>(best->Integer(0, 0)));
}

asio::awaitable<std::optional<std::int64_t>> PostgresRecordsDatabase::PlaceHere(const RecordsBoard& board, std::int32_t score)
{
    const auto pipeline = co_await PipelineHere();
    if (!pipeline)
        co_return std::nullopt;
    const std::array<std::string, 3> values{board.gameName, board.gameType, std::to_string(score)};
    std::optional<Result> count;
    try {
        auto read = co_await pipeline->Run(PlayersAtOrAbove, values);
        count.emplace(std::move(read));
    } catch (const BrokenConnection&) {
        co_return std::nullopt;
    }
    co_return count->Integer(0, 0) + 1;
}

bool PostgresRecordsDatabase::Settles(const RecordsTable& table, const RecordSubmission& submission)
{
    const RecordEntry* stored = table.own ? &*table.own : nullptr;
    for (const auto& entry : *table.top)
        if (table.requesterInTop && entry.userId == submission.userId)
            stored = &entry;
    return stored && submission.score <= stored->score && submission.userName == stored->userName;
}

RecordsTable PostgresRecordsDatabase::StoreAndTable(const RecordsBoard& board, const RecordSubmission& submission, int count)
{
    // Most stores repeat the player's best under the same name; the table read first then is the
    // answer, one round trip instead of two.
    RecordsTable table = Table(board, submission.userId, count);
    if (Settles(table, submission))
        return table;
    Store(board, submission);
    return Table(board, submission.userId, count);
}

std::optional<std::int32_t> PostgresRecordsDatabase::BestScore(const RecordsBoard& board, const std::string& userId)
{
    return Retrying([&]() -> std::optional<std::int32_t> {
        auto lease = Borrow();
        const Result best = (*lease).Run(SelectBest, std::array<std::string, 3>{board.gameName, board.gameType, userId});
        if (best.Rows() == 0)
            return std::nullopt;
        return static_cast<std::int32_t>(best.Integer(0, 0));
    });
}

std::int64_t PostgresRecordsDatabase::Place(const RecordsBoard& board, std::int32_t score)
{
    return Retrying([&] {
        auto lease = Borrow();
        const Result count = (*lease).Run(PlayersAtOrAbove, std::array<std::string, 3>{board.gameName, board.gameType, std::to_string(score)});
        return count.Integer(0, 0) + 1;
    });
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
    std::map<std::int32_t, std::int64_t> bands;
    std::map<std::pair<std::int32_t, std::int64_t>, std::int64_t> ties;
    const std::string prefix = CopyText(board.gameName) + "\t" + CopyText(board.gameType) + "\t";
    const auto flush = [&] {
        if (Pq().PQputCopyData(connection.Handle(), chunk.data(), static_cast<int>(chunk.size())) != 1)
            throw std::runtime_error(std::string("PostgreSQL COPY: ") + Pq().PQerrorMessage(connection.Handle()));
        chunk.clear();
    };
    for (std::size_t i = 0; i < players.size(); ++i) {
        const auto& player = players[i];
        chunk += prefix + CopyText(player.userId) + "\t" + CopyText(player.userName) + "\t" + CopyText(player.description) +
                 "\t" + std::to_string(player.score) + "\t" + std::to_string(base + static_cast<std::int64_t>(i)) + "\n";
        ++counts[player.score];
        ++bands[player.score >> BandShift];
        ++ties[{player.score, (base + static_cast<std::int64_t>(i)) >> BlockShift}];
        if (chunk.size() > (1 << 20))
            flush();
    }
    flush();
    if (Pq().PQputCopyEnd(connection.Handle(), nullptr) != 1)
        throw std::runtime_error(std::string("PostgreSQL COPY: ") + Pq().PQerrorMessage(connection.Handle()));
    while (PGresult* raw = Pq().PQgetResult(connection.Handle())) {
        const Result done(raw);
        if (Pq().PQresultStatus(raw) != PGRES_COMMAND_OK)
            throw std::runtime_error(std::string("PostgreSQL COPY: ") + Pq().PQerrorMessage(connection.Handle()));
    }
    for (const auto& [score, count] : counts)
        connection.Run(CountUp, std::array<std::string, 4>{board.gameName, board.gameType, std::to_string(score), std::to_string(count)});
    for (const auto& [key, count] : ties)
        connection.Run(TieUp, std::array<std::string, 5>{board.gameName, board.gameType, std::to_string(key.first),
                                                         std::to_string(key.second), std::to_string(count)});
    for (const auto& [band, count] : bands)
        connection.Run(BandUp, std::array<std::string, 4>{board.gameName, board.gameType, std::to_string(band), std::to_string(count)});
    connection.Run(RaiseTopVersion, std::array<std::string, 2>{board.gameName, board.gameType});
    transaction.Commit();
    // A bulk load leaves the planner without statistics and the counts of equal scores reading
    // every row from the table; both are what autovacuum would soon do anyway.
    connection.Execute("VACUUM (ANALYZE) records");
}
