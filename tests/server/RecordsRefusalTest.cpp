// What the records server refuses, with which status, and that a refused request stores nothing.

#include "RecordsServerTest.h"

#include <thread>

namespace ServerTests {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// A valid store request of player "p1" with 12 days, as key/value pairs already escaped.
Query ValidStore()
{
    return {{"storerecord", "1"}, {"userid", "p1"}, {"username", "Pat"}, {"gamename", "quorvane"}, {"gametype", "EN"},
            {"hash", Signature("p1", "12")}, {"record", "12"}, {"description", "12"}};
}

std::string Target(const Query& query)
{
    std::string target = "/wp-content/records/index.php?";
    for (std::size_t i = 0; i < query.size(); ++i)
        target += (i ? "&" : "") + query[i].first + "=" + query[i].second;
    return target;
}

Query Without(Query query, const std::string& key)
{
    std::erase_if(query, [&](const auto& pair) { return pair.first == key; });
    return query;
}

Query With(Query query, const std::string& key, const std::string& value)
{
    for (auto& pair : query)
        if (pair.first == key)
            pair.second = value;
    return query;
}

// A store signed over its own (possibly malformed) values, so only the checked value is wrong.
Query SignedStore(const std::string& userId, const std::string& score)
{
    return With(With(With(With(ValidStore(), "userid", userId), "record", score), "description", score), "hash",
                Signature(userId, score));
}

struct RefusalCase {
    const char* title;
    std::string target;
    int status;
};

std::vector<RefusalCase> RefusalCases()
{
    std::vector<RefusalCase> cases = {
        {"signature made with another salt", Target(With(ValidStore(), "hash", Signature("p1", "12", std::string(40, 'f')))), 403},
        {"signature over another score", Target(With(ValidStore(), "hash", Signature("p1", "13"))), 403},
        {"signature over another player", Target(With(ValidStore(), "hash", Signature("p2", "12"))), 403},
        {"signature in capitals", Target(With(ValidStore(), "hash", [] {
             std::string upper = Signature("p1", "12");
             for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return upper;
         }())), 403},
        {"empty signature", Target(With(ValidStore(), "hash", "")), 403},
        {"score not a number", Target(SignedStore("p1", "abc")), 400},
        {"negative score", Target(SignedStore("p1", "-5")), 400},
        {"score past 32 bits", Target(SignedStore("p1", "2147483648")), 400},
        {"score with a fraction", Target(SignedStore("p1", "1.5")), 400},
        {"score with a plus sign", Target(SignedStore("p1", "%2B5")), 400},
        {"empty score", Target(SignedStore("p1", "")), 400},
        {"unknown game name", Target(With(ValidStore(), "gamename", "othergame")), 400},
        {"unknown game type", Target(With(ValidStore(), "gametype", "XX")), 400},
        {"game type in lower case", Target(With(ValidStore(), "gametype", "en")), 400},
        {"user id of 65 characters", Target(SignedStore(std::string(65, 'a'), "12")), 400},
        {"user id with an underscore", Target(SignedStore("a_b", "12")), 400},
        {"user id with a space", Target(SignedStore("a%20b", "12")), 400},
        {"empty user id", Target(SignedStore("", "12")), 400},
        {"user name not UTF-8", Target(With(ValidStore(), "username", "Pat%FF")), 400},
        {"user name with an overlong UTF-8 form", Target(With(ValidStore(), "username", "%C0%AF")), 400},
        {"user name with a UTF-16 surrogate", Target(With(ValidStore(), "username", "%ED%A0%80")), 400},
        {"user name of 33 characters", Target(With(ValidStore(), "username", std::string(33, 'x'))), 400},
        {"user name of 33 emoji", Target(With(ValidStore(), "username", [] {
             std::string name;
             for (int i = 0; i < 33; ++i) name += "%F0%9F%98%80";
             return name;
         }())), 400},
        {"user name with a bell", Target(With(ValidStore(), "username", "Pat%07")), 400},
        {"user name with a line break", Target(With(ValidStore(), "username", "Pat%0Aadmin")), 400},
        {"user name with a C1 control", Target(With(ValidStore(), "username", "Pat%C2%85")), 400},
        {"empty user name", Target(With(ValidStore(), "username", "")), 400},
        {"user name of spaces only", Target(With(ValidStore(), "username", "+++")), 400},
        {"user name of no-break and ideographic spaces", Target(With(ValidStore(), "username", "%C2%A0%E3%80%80")), 400},
        {"user name with a right-to-left override", Target(With(ValidStore(), "username", "Pat%E2%80%AEnimda")), 400},
        {"user name with a right-to-left isolate", Target(With(ValidStore(), "username", "%E2%81%A7Pat")), 400},
        {"user name with an Arabic letter mark", Target(With(ValidStore(), "username", "Pat%D8%9C")), 400},
        {"description with a control", Target(With(ValidStore(), "description", "1%002")), 400},
        {"user id given twice", Target([] { auto q = ValidStore(); q.emplace_back("userid", "p2"); return q; }()), 400},
        {"two actions at once", Target([] { auto q = ValidStore(); q.emplace_back("getplace", "1"); return q; }()), 400},
        {"no action", Target(Without(ValidStore(), "storerecord")), 400},
        {"place with a negative score", PlaceTarget("-1"), 400},
        {"place of an unknown type", PlaceTarget("3", "KLINGON"), 400},
        {"root path", "/", 404},
        {"another script", "/wp-content/records/other.php?storerecord=1", 404},
        {"time without its slash", "/time", 404},
        {"below the page", "/records/admin", 404},
        {"URL just over 4 KiB", Target(ValidStore()) + "&pad=" + std::string(4096, 'x'), 414},
        {"URL over 8 KiB", Target(ValidStore()) + "&pad=" + std::string(9000, 'x'), 414},
    };
    for (const char* key : {"userid", "username", "gamename", "gametype", "hash", "record", "description"})
        cases.push_back({"missing key", Target(Without(ValidStore(), key)), 400});
    return cases;
}

class RecordsRefusal : public RecordsServerTest {};

TEST_P(RecordsRefusal, EachRefusalHasItsStatusAndStoresNothing)
{
    StartServer();
    for (const auto& refusal : RefusalCases()) {
        const auto [status, body] = Get(refusal.target);
        EXPECT_EQ(status, refusal.status) << refusal.title << "\n" << refusal.target.substr(0, 300) << "\n" << body;
        EXPECT_FALSE(body.empty()) << refusal.title << ": a refusal says why";
    }
    // Nothing of the refused stores reached the table.
    EXPECT_EQ(Get(PlaceTarget("0")).second, "1");
    EXPECT_EQ(Store("p9", "Probe", 1).size(), 1u);
}

TEST_P(RecordsRefusal, ValuesAtTheLimitsAreAccepted)
{
    StartServer();
    std::string emoji;
    for (int i = 0; i < 32; ++i)
        emoji += "\xF0\x9F\x98\x80";
    const std::string longId = std::string(63, 'Z') + "-";
    const struct {
        const char* title;
        std::string userId;
        std::string name;
        std::string score;
    } cases[] = {
        {"a 64-character user id", longId, "Pat", "12"},
        {"a 32-emoji name", "p2", emoji, "3"},
        {"a 32-character name", "p3", std::string(32, 'n'), "4"},
        {"the largest 32-bit score", "p4", "Max", "2147483647"},
        {"a zero score", "p5", "Zero", "0"},
        {"a name with spaces around a letter", "p6", " P ", "1"},
        {"a name in a right-to-left script", "p7", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "2"},
    };
    for (const auto& c : cases) {
        const auto [status, body] = Get(StoreTarget(c.userId, c.name, c.score));
        ASSERT_EQ(status, 200) << c.title << "\n" << body;
        bool found = false;
        for (const auto& row : ParseTable(body))
            found = found || (row.selected == "true" && row.name == c.name && row.value == c.score);
        EXPECT_TRUE(found) << c.title;
    }
}

TEST_P(RecordsRefusal, TooManyRequestsFromOneAddressAreRefusedAndNotStored)
{
    StartServer([](RecordsServerConfig& config) {
        config.addressRequestsPerSecond = 0.001;
        config.addressBurst = 3;
    });
    EXPECT_EQ(Get("/time/").first, 200);
    EXPECT_EQ(Get(PlaceTarget("1")).first, 200);
    EXPECT_EQ(Get(StoreTarget("a", "Ann", "5")).first, 200);
    EXPECT_EQ(Get(StoreTarget("b", "Bob", "6")).first, 429);
    EXPECT_EQ(Get("/records/").first, 429);
    StopServer();
    StartServer();
    EXPECT_EQ(Get(PlaceTarget("0")).second, "2") << "only Ann was stored";
}

TEST_P(RecordsRefusal, TooManyRequestsForOnePlayerAreRefusedWhileOthersGoOn)
{
    StartServer([](RecordsServerConfig& config) {
        config.userRequestsPerSecond = 0.001;
        config.userBurst = 2;
    });
    // Forged requests in a player's name do not use up that player's allowance.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Get(Target(With(With(ValidStore(), "userid", "a"), "hash", std::string(40, '0')))).first, 403);
    EXPECT_EQ(Get(StoreTarget("a", "Ann", "5")).first, 200);
    EXPECT_EQ(Get(StoreTarget("a", "Ann", "6")).first, 200);
    EXPECT_EQ(Get(StoreTarget("a", "Ann", "7")).first, 429);
    EXPECT_EQ(Get(StoreTarget("b", "Bob", "1")).first, 200);
    const auto rows = Store("c", "Cid", 0);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (Row{"1", "Ann", "false", "6", "6"})) << "the refused 7 was not stored";
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordsRefusal, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

} // namespace
} // namespace ServerTests
