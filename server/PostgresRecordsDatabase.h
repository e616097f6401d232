#pragma once
// The records in a PostgreSQL database over libpq. Several server processes may share the database:
// a store locks the player's row, and the per-score counts are always changed in ascending score
// order, so concurrent stores cannot deadlock one another.

#include "server/RecordsDatabase.h"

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

    class Connection;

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
};
