#pragma once
// Where the records live. One best result per player id in each board (game name + game type),
// ranked by result, ties by who reached it first. Two backends: an embedded SQLite file and a
// PostgreSQL database that several server processes may share. Every call is safe from any thread.
// Failures throw std::runtime_error; a failed store leaves nothing behind.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <vector>

struct RecordsBoard {
    std::string gameName;
    std::string gameType;
};

struct RecordEntry {
    std::int64_t position = 0;
    std::string userId;
    std::string userName;
    std::string description;
    std::int32_t score = 0;
};

// The table answer: the first entries, then the requester's own entry when it is below them.
struct RecordsTable {
    // The same object for as long as the first entries are unchanged, so what is made from it (the
    // answer's text) can be kept too; a backend may also hand out a new one each time.
    std::shared_ptr<const std::vector<RecordEntry>> top;
    // The requester's entry with its real position, when the requester has one below the top.
    std::optional<RecordEntry> own;
    bool requesterInTop = false;
};

struct RecordSubmission {
    std::string userId;
    std::string userName;
    std::string description;
    std::int32_t score = 0;
};

class RecordsDatabase {
public:
    virtual ~RecordsDatabase() = default;

    // "sqlite:PATH" or "postgresql://..." (also "postgres://"); creates the tables when missing.
    // Throws std::invalid_argument for an unknown form and std::runtime_error when it cannot open.
    static std::unique_ptr<RecordsDatabase> Open(const std::string& url);

    // In one transaction: a first result is inserted; a higher one replaces the best (and counts as
    // reached now); an equal or lower one keeps the best and only takes the new name.
    virtual void Store(const RecordsBoard& board, const RecordSubmission& submission) = 0;

    // The first `count` entries in table order.
    virtual std::vector<RecordEntry> Top(const RecordsBoard& board, int count) = 0;

    // The table answer, read in one snapshot.
    virtual RecordsTable Table(const RecordsBoard& board, const std::string& userId, int count) = 0;

    // A store, then the table answer after it. A backend may settle a store that changes nothing
    // from the table it reads anyway.
    virtual RecordsTable StoreAndTable(const RecordsBoard& board, const RecordSubmission& submission, int count)
    {
        Store(board, submission);
        return Table(board, submission.userId, count);
    }

    // Reads from local memory and files that never wait for a writer nor the network, quick enough
    // for the threads that serve connections.
    virtual bool QuickReads() const { return false; }

    // The table answer after a store that would change nothing (a result no higher than the best,
    // under the stored name), read without writing; nullopt when the store has to write.
    virtual std::optional<RecordsTable> TableIfUnchanged(const RecordsBoard& board, const RecordSubmission& submission, int count)
    {
        (void)board, (void)submission, (void)count;
        return std::nullopt;
    }

    struct BoardSubmission {
        RecordsBoard board;
        RecordSubmission submission;
    };
    // Several stores, each as Store() would make it, in list order. A failed one leaves nothing behind
    // and has its reason in the result; the others are kept. Once this returns, every store without
    // a reason is as durable as one of Store().
    virtual std::vector<std::optional<std::string>> StoreEach(std::span<const BoardSubmission> stores)
    {
        std::vector<std::optional<std::string>> failures(stores.size());
        for (std::size_t i = 0; i < stores.size(); ++i) {
            try {
                Store(stores[i].board, stores[i].submission);
            } catch (const std::exception& error) {
                failures[i] = error.what();
            }
        }
        return failures;
    }

    // The player's stored best, if the player has one.
    virtual std::optional<std::int32_t> BestScore(const RecordsBoard& board, const std::string& userId) = 0;

    // The 1-based place a newly reached score would take: after everyone with that score or more.
    virtual std::int64_t Place(const RecordsBoard& board, std::int32_t score) = 0;

    // Bulk load for the load tool: inserts players that are not on the board yet, in list order of
    // reaching. Not a protocol operation.
    virtual void Seed(const RecordsBoard& board, const std::vector<RecordSubmission>& players) = 0;
};
