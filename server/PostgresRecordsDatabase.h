#pragma once
// The records in a PostgreSQL database over libpq. Several server processes may share the database:
// a store locks the player's row, and the per-score counts are always changed in ascending score
// order, so concurrent stores cannot deadlock one another.

#include "server/RecordsDatabase.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <string>
#include <vector>

class PostgresRecordsDatabase final : public RecordsDatabase {
public:
    // A libpq connection URL; it may hold a password and so is never logged or put in an error.
    explicit PostgresRecordsDatabase(std::string url);
    ~PostgresRecordsDatabase() override;

    void Store(const RecordsBoard& board, const RecordSubmission& submission) override;
    std::vector<RecordEntry> Top(const RecordsBoard& board, int count) override;
    RecordsTable Table(const RecordsBoard& board, const std::string& userId, int count) override;
    RecordsTable StoreAndTable(const RecordsBoard& board, const RecordSubmission& submission, int count) override;
    std::optional<std::int32_t> BestScore(const RecordsBoard& board, const std::string& userId) override;
    std::int64_t Place(const RecordsBoard& board, std::int32_t score) override;
    void Seed(const RecordsBoard& board, const std::vector<RecordSubmission>& players) override;

    // The same reads from a coroutine on an I/O thread, over that thread's own connections in
    // pipeline mode, so the thread never blocks on the database and requests share its writes.
    // nullopt when no such connection can be had (the database is unreachable, or the connection broke
    // under the request): the blocking calls above answer that request.
    boost::asio::awaitable<std::optional<RecordsTable>> TableHere(const RecordsBoard& board, const std::string& userId, int count);
    boost::asio::awaitable<std::optional<std::optional<std::int32_t>>> BestScoreHere(const RecordsBoard& board, const std::string& userId);
    boost::asio::awaitable<std::optional<std::int64_t>> PlaceHere(const RecordsBoard& board, std::int32_t score);
    // Whether the requester's table read before a store already answers it: the store would change
    // nothing.
    static bool Settles(const RecordsTable& table, const RecordSubmission& submission);
    // Connections each I/O thread keeps.
    static constexpr int PipelinesPerThread = 2;

    class Connection;
    class Pipeline;
    class Result;

private:
    class Lease;
    Lease Borrow();
    // Runs the work again once when the connection it used turned out to be broken.
    template <typename Work>
    auto Retrying(Work work);

    std::string url;
    std::mutex poolMutex;
    std::vector<std::unique_ptr<Connection>> idle;

    // The first rows of each board and count, with the top version they were read at.
    using TopKey = std::tuple<std::string, std::string, int>;
    struct KeptTop {
        std::int64_t version = -1;
        std::shared_ptr<const std::vector<RecordEntry>> top;
    };
    std::mutex topMutex;
    std::map<TopKey, KeptTop> tops;

    // The kept first rows to ask the table read to leave out, and the table answer from its rows.
    KeptTop Kept(const TopKey& key, bool keep);
    RecordsTable TableFrom(const Result& rows, const TopKey& key, bool keep, const KeptTop& kept, const std::string& userId);
    // A ready pipeline of the calling I/O thread, once its first is made; none when they are broken.
    boost::asio::awaitable<std::shared_ptr<Pipeline>> PipelineHere();
};
