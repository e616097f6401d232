// The store, table, place and time answers of the records server, on SQLite and on PostgreSQL.

#include "RecordsServerTest.h"

#include <charconv>
#include <ctime>

namespace ServerTests {
namespace {

// Exercises the server's answers over HTTP, with each test run once per database backend. The
// store rules are data: a case lists stores in order and the table expected after the last one,
// and one loop plays them against a fresh server. The other tests store a few players and then ask
// for a table, a place or the time. Together they fix the ranking: higher scores first, ties by
// who reached the score earlier, each game type on its own.
struct StoreStep {
    std::string userId;
    std::string name;
    int score;
    // Cases that aren't about game types can leave this out, since aggregate initialisation falls
    // back to the default.
    std::string type = "EN";
};

struct TableCase {
    const char* title;
    int topCount;
    std::vector<StoreStep> stores;
    // The table answered to the last store.
    std::vector<Row> expected;
};

// Builds an expected row; the one value fills both of the last two fields, so a row whose two
// fields differ fails the comparison.
Row R(const char* position, const char* name, bool selected, const char* value)
{
    return {position, name, selected ? "true" : "false", value, value};
}

// Store order matters, because it decides ties. In the case of a player below the top among ties,
// Cid's second store of 2 keeps the earlier 4. Ann's 9 is higher and Bob reached 4 first, so Cid
// is third; Dee reached 4 later and doesn't count. With a top count of 1, the answer is Ann's row
// followed by Cid's at position 3.
const TableCase TableCases[] = {
    {"first store", 100, {{"a", "Ann", 5}}, {R("1", "Ann", true, "5")}},
    {"lower score keeps the best and takes the name", 100, {{"a", "Ann", 10}, {"a", "Anna", 3}}, {R("1", "Anna", true, "10")}},
    {"higher score replaces the best", 100, {{"a", "Ann", 5}, {"b", "Bob", 8}, {"a", "Ann", 12}},
     {R("1", "Ann", true, "12"), R("2", "Bob", false, "8")}},
    {"equal score changes only the name", 100, {{"a", "Ann", 7}, {"b", "Bob", 7}, {"a", "Annie", 7}},
     {R("1", "Annie", true, "7"), R("2", "Bob", false, "7")}},
    {"ties go to who reached the score first", 100, {{"a", "Ann", 5}, {"b", "Bob", 5}, {"c", "Cid", 5}},
     {R("1", "Ann", false, "5"), R("2", "Bob", false, "5"), R("3", "Cid", true, "5")}},
    {"a raised score is reached when it is stored", 100, {{"a", "Ann", 5}, {"b", "Bob", 6}, {"a", "Ann", 6}},
     {R("1", "Bob", false, "6"), R("2", "Ann", true, "6")}},
    {"a player below the top follows it with the real position", 2,
     {{"a", "Ann", 9}, {"b", "Bob", 8}, {"c", "Cid", 7}, {"d", "Dee", 6}},
     {R("1", "Ann", false, "9"), R("2", "Bob", false, "8"), R("4", "Dee", true, "6")}},
    {"a player below the top among ties counts only earlier ties", 1,
     {{"a", "Ann", 9}, {"b", "Bob", 4}, {"c", "Cid", 4}, {"d", "Dee", 4}, {"c", "Cid", 2}},
     {R("1", "Ann", false, "9"), R("3", "Cid", true, "4")}},
    {"the top seen from below follows a new leader", 1,
     {{"a", "Ann", 9}, {"b", "Bob", 5}, {"c", "Cid", 10}, {"d", "Dee", 3}},
     {R("1", "Cid", false, "10"), R("4", "Dee", true, "3")}},
    {"the top seen from below follows a leader's new name", 1,
     {{"a", "Ann", 9}, {"b", "Bob", 5}, {"a", "Annie", 1}, {"d", "Dee", 3}},
     {R("1", "Annie", false, "9"), R("3", "Dee", true, "3")}},
    {"a player in the top is not repeated", 2, {{"a", "Ann", 9}, {"b", "Bob", 8}, {"c", "Cid", 7}, {"b", "Bob", 1}},
     {R("1", "Ann", false, "9"), R("2", "Bob", true, "8")}},
    {"game types are kept apart", 100, {{"a", "Ann", 5, "EN"}, {"b", "Bob", 9, "RU"}, {"a", "Ann", 2, "RU"}},
     {R("1", "Bob", false, "9"), R("2", "Ann", true, "2")}},
    {"the same player id in two types keeps two bests", 100, {{"a", "Ann", 50, "RU"}, {"a", "Ann", 2, "DE"}},
     {R("1", "Ann", true, "2")}},
    {"the table has at most the top count rows", 3,
     {{"a", "A", 1}, {"b", "B", 2}, {"c", "C", 3}, {"d", "D", 4}, {"e", "E", 5}},
     {R("1", "E", true, "5"), R("2", "D", false, "4"), R("3", "C", false, "3")}},
};

class RecordsProtocol : public RecordsServerTest {};

TEST_P(RecordsProtocol, StoreAnswersTheTableAfterTheStore)
{
    for (const auto& table : TableCases) {
        SCOPED_TRACE(table.title);
        // Records outlive a server restart, so without this the players of one case could show up
        // in the next.
        database.clear();
        StartServer([&](RecordsServerConfig& config) { config.topCount = table.topCount; });
        std::vector<Row> rows;
        // Each answer overwrites the one before, so only the table after the last store is
        // compared.
        for (const auto& step : table.stores)
            rows = Store(step.userId, step.name, step.score, step.type);
        EXPECT_EQ(rows, table.expected);
        StopServer();
    }
}

TEST_P(RecordsProtocol, TableRequestMarksTheRequesterAndChecksItsStoredBest)
{
    StartServer();
    Store("a", "Ann", 9);
    Store("b", "Bob", 4);

    const auto [status, body] = Get(TableTarget("b", "Bob", "4"));
    ASSERT_EQ(status, 200) << body;
    EXPECT_EQ(ParseTable(body), (std::vector<Row>{R("1", "Ann", false, "9"), R("2", "Bob", true, "4")}));
    // A score given as "record" is what the signature is checked against.
    EXPECT_EQ(Get(TableTarget("b", "Bob", "7") + "&record=7").first, 200);

    // The target is signed over 5 while Bob's stored best is 4, so the request is refused although
    // the player exists.
    EXPECT_EQ(Get(TableTarget("b", "Bob", "5")).first, 403) << "signed over a score that is not the stored best";
    EXPECT_EQ(Get(TableTarget("z", "Zed", "0")).first, 403) << "a player with no record has no score to check";
}

TEST_P(RecordsProtocol, PlaceIsAfterEveryoneWithThatScoreOrMore)
{
    StartServer();
    Store("a", "Ann", 9);
    Store("b", "Bob", 8);
    Store("c", "Cid", 8);
    Store("d", "Dee", 2);
    Store("e", "Eve", 30, "FR");
    // A place is one more than the number of scores in that type that are equal or higher. For 8
    // in EN those are 9, 8 and 8, giving 4; for 5 they are the same three, so again 4. FR holds
    // only 30, giving 2, and DE is empty, giving 1.
    const struct {
        const char* score;
        const char* type;
        const char* place;
    } cases[] = {{"10", "EN", "1"}, {"9", "EN", "2"}, {"8", "EN", "4"}, {"5", "EN", "4"},
                 {"2", "EN", "5"}, {"0", "EN", "5"}, {"8", "FR", "2"}, {"8", "DE", "1"}};
    for (const auto& c : cases) {
        const auto [status, body] = Get(PlaceTarget(c.score, c.type));
        EXPECT_EQ(status, 200);
        EXPECT_EQ(body, c.place) << c.score << " in " << c.type;
    }
}

TEST_P(RecordsProtocol, RecordsSurviveARestartOfTheServer)
{
    StartServer();
    Store("a", "Ann", 9);
    StopServer();
    StartServer();
    // Ann was stored before the restart, so her row in this answer can only come from the
    // database.
    EXPECT_EQ(Store("b", "Bob", 3), (std::vector<Row>{R("1", "Ann", false, "9"), R("2", "Bob", true, "3")}));
}

TEST_P(RecordsProtocol, TimeIsTheCurrentUtcSecondsAsDecimalText)
{
    StartServer();
    // Reading the clock on both sides of the request gives bounds that hold even if the second
    // changes in between.
    const auto before = static_cast<long long>(std::time(nullptr));
    const auto [status, body] = Get("/time/");
    const auto after = static_cast<long long>(std::time(nullptr));
    ASSERT_EQ(status, 200);
    long long seconds = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), seconds);
    // Parsing must stop exactly at the end of the body, so a trailing newline or a fraction fails
    // the test.
    ASSERT_TRUE(error == std::errc() && end == body.data() + body.size()) << body;
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}

// Both backends must pass the same expectations, so a ranking rule changed for one has to be
// changed for the other.
INSTANTIATE_TEST_SUITE_P(Backends, RecordsProtocol, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

} // namespace
} // namespace ServerTests
