#pragma once
// The records in one SQLite file (WAL, one transaction per store). Each thread borrows a connection
// from a small pool, so reads run side by side while writes take turns. The file belongs to one
// server process: the top of each table and the players' positions are kept in memory beside it.
// Several servers sharing one database use PostgreSQL.

#include "server/RankIndex.h"
#include "server/RecordsDatabase.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqliteRecordsDatabase final : public RecordsDatabase {
public:
    explicit SqliteRecordsDatabase(std::filesystem::path file);
    ~SqliteRecordsDatabase() override;

    void Store(const RecordsBoard& board, const RecordSubmission& submission) override;
    std::vector<RecordEntry> Top(const RecordsBoard& board, int count) override;
    RecordsTable Table(const RecordsBoard& board, const std::string& userId, int count) override;
    // Reads take no lock of the file that a writer holds (WAL), so they may run anywhere.
    bool QuickReads() const override { return true; }
    std::optional<RecordsTable> TableIfUnchanged(const RecordsBoard& board, const RecordSubmission& submission, int count) override;
    // In one transaction, so one commit for them all.
    std::vector<std::optional<std::string>> StoreEach(std::span<const BoardSubmission> stores) override;
    std::optional<std::int32_t> BestScore(const RecordsBoard& board, const std::string& userId) override;
    std::int64_t Place(const RecordsBoard& board, std::int32_t score) override;
    void Seed(const RecordsBoard& board, const std::vector<RecordSubmission>& players) override;

    class Connection;

private:
    class Lease;
    Lease Borrow();
    // Creates the tables, reads what is kept in memory and starts the checkpointer.
    void Prepare();

    // The write-ahead log is moved into the file on a thread of its own once it holds this many pages,
    // so no store waits for that copy and its sync to disk inside its commit.
    static constexpr int CheckpointPages = 1000;
    static int WalGrew(void* owner, sqlite3* db, const char* name, int pages);
    void Checkpoint(std::unique_ptr<Connection> connection);

    // The table's first rows, kept between writes that could change them. The file belongs to this
    // process, so every write that matters passes ForgetTopIfChanged.
    struct TopCache {
        std::shared_ptr<const std::vector<RecordEntry>> rows;
        int count = 0;
        bool valid = false;
        std::uint64_t generation = 0;
    };

    // The board's row id; nullopt when it has none yet and create is false.
    std::optional<std::int64_t> BoardId(Connection& connection, const RecordsBoard& board, bool create);
    std::shared_ptr<const std::vector<RecordEntry>> CachedTop(Connection& connection, std::int64_t board, int count);
    void ForgetTopIfChanged(std::int64_t board, const std::string& userId, std::int64_t score);
    struct Written;
    // One store inside the write transaction; what it changed, if anything.
    std::optional<Written> Write(Connection& connection, const RecordsBoard& board, const RecordSubmission& submission);
    // A player's stored row, with its place in the reaching order.
    struct Stored {
        RecordEntry entry;
        std::int64_t reached = 0;
    };
    static Stored ReadStored(sqlite3_stmt* select, const std::string& userId);
    // The table answer for a requester whose row (if any) was just read.
    RecordsTable Answer(Connection& connection, std::int64_t board, const std::string& userId, std::optional<Stored> own, int count);
    // Builds the board's positions from the file on first use.
    void LoadRanks(Connection& connection, std::int64_t board);

    std::filesystem::path file;
    int lockDescriptor = -1;
    std::mutex poolMutex;
    std::vector<std::unique_ptr<Connection>> idle;
    std::mutex writeMutex;
    std::mutex cacheMutex;
    std::map<std::pair<std::string, std::string>, std::int64_t> boardIds;
    std::map<std::int64_t, TopCache> topCaches;
    std::shared_mutex rankMutex;
    std::map<std::int64_t, RankIndex> ranks;

    std::mutex checkpointMutex;
    std::condition_variable checkpointSignal;
    std::atomic<bool> checkpointWanted{false};
    bool stopping = false;
    std::thread checkpointer;
};
