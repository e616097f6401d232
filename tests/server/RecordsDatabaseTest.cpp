// Positions on a board of many players with few distinct scores, as both stores count them, checked
// against a plain count over every player.

#include "RecordsServerTest.h"

#include "server/RecordsDatabase.h"

#include <functional>
#include <limits>

namespace ServerTests {
namespace {

class RecordsDatabaseTest : public ::testing::TestWithParam<Backend> {
protected:
    std::unique_ptr<RecordsDatabase> Open()
    {
        return RecordsDatabase::Open(GetParam() == Backend::Postgres ? PostgresCluster::Shared().FreshSchemaUrl()
                                                                     : "sqlite:" + (folder.Path() / "records.sqlite").string());
    }
    TempFolder folder;
};

struct Player {
    std::string id;
    std::int32_t score;
    std::int64_t order; // when the score was reached
};

std::int64_t Position(const std::vector<Player>& players, const Player& player)
{
    std::int64_t ahead = 0;
    for (const auto& other : players)
        ahead += other.score > player.score || (other.score == player.score && other.order < player.order);
    return ahead + 1;
}

// The requester's position in a table answer, from the top rows or from its own row; 0 when absent.
std::int64_t PositionIn(const RecordsTable& table, const std::string& id)
{
    if (table.own)
        return table.requesterInTop ? -1 : table.own->position;
    for (const auto& entry : *table.top)
        if (entry.userId == id)
            return table.requesterInTop ? entry.position : -1;
    return 0;
}

// Ten thousand players over four scores reach far past one block of the reaching order (PostgreSQL
// counts equal scores in blocks of 4096), then some raise their score and so move to the end of ties.
TEST_P(RecordsDatabaseTest, PositionsAmongManyEqualScoresAreCountedExactly)
{
    const auto database = Open();
    const RecordsBoard board{"quorvane", "EN"};
    std::vector<Player> players;
    std::vector<RecordSubmission> seed;
    for (int i = 0; i < 10000; ++i) {
        players.push_back({"p" + std::to_string(i), i % 4, i});
        seed.push_back({players.back().id, "P", "x", players.back().score});
    }
    database->Seed(board, seed);
    std::int64_t order = 10000;
    for (const int raised : {0, 4, 5000, 5001, 9999, 4096, 8191}) {
        Player& player = players[static_cast<std::size_t>(raised)];
        player.score = player.score == 3 ? 4 : player.score + 1;
        player.order = order++;
        database->Store(board, {player.id, "P", "x", player.score});
    }
    // A lower score changes nothing of the order.
    database->Store(board, {"p7", "P", "x", 0});

    for (std::size_t i = 0; i < players.size(); i += 37) {
        for (const std::size_t index : {i, (i * 7919) % players.size()}) {
            const Player& player = players[index];
            const RecordsTable table = database->Table(board, player.id, 3);
            ASSERT_TRUE(table.own.has_value()) << player.id;
            EXPECT_EQ(PositionIn(table, player.id), Position(players, player)) << player.id;
            EXPECT_EQ(table.own->score, player.score) << player.id;
        }
    }
    for (const int raised : {0, 4, 5000, 9999, 8191}) {
        const Player& player = players[static_cast<std::size_t>(raised)];
        EXPECT_EQ(PositionIn(database->Table(board, player.id, 3), player.id), Position(players, player)) << player.id;
    }
    for (std::int32_t score = 0; score <= 5; ++score) {
        std::int64_t atOrAbove = 0;
        for (const auto& player : players)
            atOrAbove += player.score >= score;
        EXPECT_EQ(database->Place(board, score), atOrAbove + 1) << score;
    }
}

// Scores around the edges of PostgreSQL's bands of 32 scores and at the top of the range, with raises
// within a band and across bands: every position and place agrees with a plain count.
TEST_P(RecordsDatabaseTest, PositionsAcrossBandsOfScoresAreCountedExactly)
{
    const auto database = Open();
    const RecordsBoard board{"quorvane", "EN"};
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    const std::int32_t scores[] = {0, 1, 30, 31, 32, 33, 63, 64, 95, 1000, 1023, 1024, Max - 32, Max - 31, Max - 1, Max};
    std::vector<Player> players;
    std::vector<RecordSubmission> seed;
    for (int i = 0; i < 320; ++i) {
        players.push_back({"p" + std::to_string(i), scores[(i * 7) % std::size(scores)], i});
        seed.push_back({players.back().id, "P", "x", players.back().score});
    }
    database->Seed(board, seed);
    std::int64_t order = 320;
    for (const auto& [index, score] : std::vector<std::pair<int, std::int32_t>>{
             {16, 33}, {32, 31}, {17, 95}, {19, 63}, {21, 32}, {23, Max}, {28, 33}, {28, 64}, {30, Max - 31}}) {
        Player& player = players[static_cast<std::size_t>(index)];
        ASSERT_GT(score, player.score) << player.id;
        player.score = score;
        player.order = order++;
        database->Store(board, {player.id, "P", "x", score});
    }
    // First results stored one by one.
    for (const std::int32_t score : {40, 32, Max - 20}) {
        players.push_back({"n" + std::to_string(score), score, order++});
        database->Store(board, {players.back().id, "P", "x", score});
    }
    for (const auto& player : players) {
        const RecordsTable table = database->Table(board, player.id, 5);
        EXPECT_EQ(PositionIn(table, player.id), Position(players, player)) << player.id << " " << player.score;
    }
    for (const std::int32_t score : scores) {
        std::int64_t atOrAbove = 0;
        for (const auto& player : players)
            atOrAbove += player.score >= score;
        EXPECT_EQ(database->Place(board, score), atOrAbove + 1) << score;
    }
}

// One server keeps the first rows it read; another server on the same database changes them. Every
// change that reaches the first rows must show in the first server's next answer, as a server that
// keeps nothing reads them. 1200 players with distinct scores, so the board is longer than the rows
// PostgreSQL watches for changes (1000) and the last watched row is a real boundary.
TEST(RecordsDatabaseSharedTest, KeptFirstRowsFollowAnotherServersStores)
{
    const std::string url = PostgresCluster::Shared().FreshSchemaUrl();
    const auto keeping = RecordsDatabase::Open(url);
    const auto other = RecordsDatabase::Open(url);
    const RecordsBoard board{"quorvane", "EN"};
    std::vector<RecordSubmission> seed;
    for (int i = 0; i < 1200; ++i)
        seed.push_back({"p" + std::to_string(i), "P" + std::to_string(i), "d", 2000 - i});
    keeping->Seed(board, seed);

    const auto same = [&](int count) {
        const RecordsTable table = keeping->Table(board, "p1199", count);
        const auto fresh = RecordsDatabase::Open(url)->Top(board, count);
        ASSERT_EQ(table.top->size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            const RecordEntry& kept = (*table.top)[i];
            EXPECT_EQ(kept.userId, fresh[i].userId) << i;
            EXPECT_EQ(kept.userName, fresh[i].userName) << i;
            EXPECT_EQ(kept.description, fresh[i].description) << i;
            EXPECT_EQ(kept.score, fresh[i].score) << i;
            EXPECT_EQ(kept.position, static_cast<std::int64_t>(i) + 1) << i;
        }
    };
    // Nothing changed in between: the kept rows are handed out again (so the cases below test them).
    EXPECT_EQ(keeping->Table(board, "p1199", 3).top, keeping->Table(board, "p1199", 3).top);
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a new player leads", [&] { other->Store(board, {"new", "Newcomer", "n", 5000}); }},
        {"a leader's new name", [&] { other->Store(board, {"p1", "Renamed", "x", 1}); }},
        {"the last watched row's new name", [&] { other->Store(board, {"p998", "Last", "x", 1}); }},
        {"a raise to the last watched place", [&] { other->Store(board, {"p1100", "Riser", "r", 1003}); }},
        {"a raise to a tie just past it", [&] { other->Store(board, {"p1101", "Tied", "t", 1002}); }},
        {"a bulk load", [&] { other->Seed(board, {{"bulk", "Bulk", "b", 9000}}); }},
        {"a raise from the first rows", [&] { other->Store(board, {"p500", "Jumper", "j", 4000}); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        same(3);
        same(1000);
        testCase.change();
        same(3);
        same(1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordsDatabaseTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

} // namespace
} // namespace ServerTests
