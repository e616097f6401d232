// The embedded server's life: start on a free port, refuse what cannot work, stop while requests run.

#include "RecordsServerTest.h"

#include "server/RecordsDatabase.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace ServerTests {
namespace {

TEST(RecordsServerLifecycle, StartsOnAFreeLoopbackPortAndStopsCleanly)
{
    TempFolder folder;
    RecordsServerConfig config = TestConfig();
    config.database = "sqlite:" + (folder.Path() / "deep" / "folder" / "records.sqlite").string();
    RecordsServer server(config);
    EXPECT_EQ(server.Port(), 0);
    ASSERT_TRUE(server.Start()) << server.LastError();
    EXPECT_TRUE(server.IsRunning());
    EXPECT_GT(server.Port(), 0);
    EXPECT_EQ(server.Root(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "deep" / "folder" / "records.sqlite"));

    httplib::Client client("127.0.0.1", server.Port());
    client.set_url_encode(false); // the requests are sent as the game escapes them
    EXPECT_EQ(client.Get("/time/")->status, 200);
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(client.Get("/time/")) << "nothing answers after Stop";
    server.Stop(); // a second Stop is harmless
}

TEST(RecordsServerLifecycle, RefusesToStartWithWhatCannotWork)
{
    TempFolder folder;
    RecordsServerConfig base = TestConfig();
    base.database = "sqlite:" + (folder.Path() / "records.sqlite").string();
    RecordsServer first(base);
    ASSERT_TRUE(first.Start()) << first.LastError();

    const struct {
        const char* title;
        std::function<void(RecordsServerConfig&)> adjust;
        const char* error;
    } cases[] = {
        {"no salt", [](RecordsServerConfig& c) { c.salt.clear(); }, "no signature salt"},
        {"unknown database kind", [](RecordsServerConfig& c) { c.database = "mysql://x"; }, "sqlite:PATH or postgresql"},
        {"sqlite without a path", [](RecordsServerConfig& c) { c.database = "sqlite:"; }, "needs a file path"},
        {"sqlite file in a folder that cannot be made",
         [&](RecordsServerConfig& c) { c.database = "sqlite:" + (folder.Path() / "records.sqlite" / "x.sqlite").string(); },
         "cannot open the database"},
        {"unreachable PostgreSQL", [](RecordsServerConfig& c) { c.database = "postgresql://nobody:secret@127.0.0.1:1/none"; },
         "cannot connect"},
        {"SQLite file of a running server", [](RecordsServerConfig&) {}, "in use by another records server"},
        {"port already taken",
         [&](RecordsServerConfig& c) {
             c.port = first.Port();
             c.database = "sqlite:" + (folder.Path() / "other.sqlite").string();
         }, "cannot listen on 127.0.0.1:"},
        {"no threads", [](RecordsServerConfig& c) { c.threads = 0; }, "at least one thread"},
    };
    for (const auto& c : cases) {
        RecordsServerConfig config = base;
        c.adjust(config);
        RecordsServer server(config);
        EXPECT_FALSE(server.Start()) << c.title;
        EXPECT_NE(server.LastError().find(c.error), std::string::npos) << c.title << ": " << server.LastError();
        EXPECT_EQ(server.LastError().find("secret"), std::string::npos) << "a database password is never shown";
        EXPECT_FALSE(server.IsRunning());
    }
}

// Stores race a Stop(): every store answered 200 is in the database afterwards, and every request
// either completes or is refused a connection; none hangs or crashes the server.
TEST(RecordsServerLifecycle, StopLetsRequestsInFlightFinish)
{
    TempFolder folder;
    RecordsServerConfig config = TestConfig();
    config.database = "sqlite:" + (folder.Path() / "records.sqlite").string();
    RecordsServer server(config);
    ASSERT_TRUE(server.Start()) << server.LastError();

    std::mutex mutex;
    std::vector<std::string> answered;
    std::atomic<int> started{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 6; ++t) {
        clients.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", server.Port());
            client.set_url_encode(false); // the requests are sent as the game escapes them
            client.set_keep_alive(true);
            for (int i = 0;; ++i) {
                const std::string id = "t" + std::to_string(t) + "-" + std::to_string(i);
                const auto result = client.Get(StoreTarget(id, "N", "7").c_str());
                ++started;
                if (!result)
                    return;
                if (result->status == 200) {
                    std::lock_guard lock(mutex);
                    answered.push_back(id);
                }
            }
        });
    }
    while (started < 60)
        std::this_thread::yield();
    server.Stop();
    for (auto& client : clients)
        client.join();

    ASSERT_GE(answered.size(), 30u);
    const auto database = RecordsDatabase::Open(config.database);
    for (const auto& id : answered) {
        const auto best = database->BestScore(RecordsBoard{"quorvane", "EN"}, id);
        ASSERT_TRUE(best.has_value()) << id << " was answered 200 but not stored";
        EXPECT_EQ(*best, 7);
    }
}

} // namespace
} // namespace ServerTests
