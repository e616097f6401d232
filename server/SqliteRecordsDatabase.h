#pragma once
// The records in one SQLite file (WAL, one transaction per store). Each thread borrows a connection
// from a small pool, so reads run side by side while writes take turns.

#include "server/RecordsDatabase.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;

class SqliteRecordsDatabase final : public RecordsDatabase {
public:
    explicit SqliteRecordsDatabase(std::filesystem::path file);
    ~SqliteRecordsDatabase() override;

    void Store(const RecordsBoard& board, const RecordSubmission& submission) override;
    std::vector<RecordEntry> Top(const RecordsBoard& board, int count) override;
    std::vector<RecordEntry> Table(const RecordsBoard& board, const std::string& userId, int count) override;
    std::optional<std::int32_t> BestScore(const RecordsBoard& board, const std::string& userId) override;
    std::int64_t Place(const RecordsBoard& board, std::int32_t score) override;
    void Seed(const RecordsBoard& board, const std::vector<RecordSubmission>& players) override;

    class Connection;

private:
    class Lease;
    Lease Borrow();

    std::filesystem::path file;
    std::mutex poolMutex;
    std::vector<std::unique_ptr<Connection>> idle;
};
