// Stores written together in one commit: one that fails is refused alone and leaves nothing behind,
// while the others of its batch are kept and each request gets its own answer. A trigger in the
// SQLite file makes the stores of players named "bad..." fail, as a full disk or a broken row would.

#include "RecordsServerTest.h"

#include "server/RecordsDatabase.h"

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace ServerTests {
namespace {

// A records file whose stores of "bad..." players fail inside their transaction.
std::string RefusingFile(const TempFolder& folder)
{
    const std::string path = (folder.Path() / "records.sqlite").string();
    RecordsDatabase::Open("sqlite:" + path).reset(); // the tables
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse_insert BEFORE INSERT ON records WHEN NEW.user_id LIKE 'bad%' "
                           "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"
                           "CREATE TRIGGER refuse_update BEFORE UPDATE ON records WHEN NEW.user_id LIKE 'bad%' "
                           "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;",
                           nullptr, nullptr, &error),
              SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return "sqlite:" + path;
}

TEST(RecordsBatch, AFailedStoreIsTakenBackAloneAndTheOthersOfItsCommitAreKept)
{
    TempFolder folder;
    const std::string url = RefusingFile(folder);
    const RecordsBoard board{"quorvane", "EN"};
    {
        const auto database = RecordsDatabase::Open(url);
        const std::vector<RecordsDatabase::BoardSubmission> stores = {
            {board, {"a", "Ann", "a1", 10}},
            {board, {"bad1", "Bad", "b", 50}},
            {board, {"b", "Bob", "b1", 20}},
            {board, {"a", "Ann", "a2", 30}},     // the same player again within the batch
            {{"quorvane", "DE"}, {"bad2", "Bad", "b", 5}},
            {board, {"b", "Robert", "b2", 20}}, // an equal result only takes the new name
        };
        const auto failures = database->StoreEach(stores);
        ASSERT_EQ(failures.size(), stores.size());
        for (std::size_t i = 0; i < stores.size(); ++i)
            EXPECT_EQ(failures[i].has_value(), stores[i].submission.userId.starts_with("bad")) << i;
        EXPECT_NE(failures[1].value_or("").find("refused by the test"), std::string::npos);

        const auto table = database->Table(board, "a", 10);
        ASSERT_EQ(table.top->size(), 2u);
        EXPECT_EQ((*table.top)[0].userId, "a");
        EXPECT_EQ((*table.top)[0].score, 30);
        EXPECT_EQ((*table.top)[0].description, "a2");
        EXPECT_EQ((*table.top)[1].userName, "Robert");
        EXPECT_EQ(database->Place(board, 25), 2);
        EXPECT_FALSE(database->BestScore(board, "bad1"));
    }
    // What the batch kept is in the file, read afresh.
    const auto reopened = RecordsDatabase::Open(url);
    const auto top = reopened->Top(board, 10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].score, 30);
    EXPECT_EQ(top[1].userName, "Robert");
    EXPECT_TRUE(reopened->Top({"quorvane", "DE"}, 10).empty());
    // Nor is the board that only the refused store would have made.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder.Path() / "records.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM boards", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// Many clients store raises at once, so their writes share commits: each answer is the table of its
// own requester, a refused store answers 500, and every other one is kept.
TEST(RecordsBatch, ConcurrentStoresEachGetTheirOwnAnswer)
{
    TempFolder folder;
    RecordsServerConfig config = TestConfig();
    config.database = RefusingFile(folder);
    RecordsServer server(config);
    ASSERT_TRUE(server.Start()) << server.LastError();

    constexpr int Clients = 16;
    constexpr int Rounds = 20;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < Clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server.Port());
            client.set_keep_alive(true);
            client.set_url_encode(false);
            const std::string id = (c == 5 ? "bad" : "p") + std::to_string(c);
            for (int round = 1; round <= Rounds; ++round) {
                const int score = round * 100 + c;
                const auto answer = client.Get(StoreTarget(id, "Player " + std::to_string(c), std::to_string(score)).c_str());
                if (!answer) {
                    ++wrong;
                    continue;
                }
                if (id.starts_with("bad")) {
                    wrong += answer->status != 500;
                    continue;
                }
                if (answer->status != 200) {
                    ++wrong;
                    continue;
                }
                int selected = 0;
                for (const auto& row : ParseTable(answer->body)) {
                    if (row.selected == "true") {
                        ++selected;
                        wrong += row.name != "Player " + std::to_string(c) || row.value != std::to_string(score);
                    }
                }
                wrong += selected != 1;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    server.Stop();

    const auto top = RecordsDatabase::Open(config.database)->Top({"quorvane", "EN"}, 100);
    ASSERT_EQ(top.size(), static_cast<std::size_t>(Clients - 1));
    for (const auto& entry : top) {
        const int c = std::stoi(entry.userId.substr(1));
        EXPECT_EQ(entry.score, Rounds * 100 + c) << entry.userId;
    }
}

} // namespace
} // namespace ServerTests
