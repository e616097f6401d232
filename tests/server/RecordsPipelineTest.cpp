// Reads of PostgreSQL from the I/O threads go out pipelined, many on one connection before the first
// answer is back: each answer must reach the request it belongs to. One I/O thread, so every request
// shares its two connections.

#include "RecordsServerTest.h"

#include "server/RecordsDatabase.h"

#include <atomic>
#include <thread>

namespace ServerTests {
namespace {

TEST(RecordsPipeline, ManyReadsInFlightOnOneThreadEachGetTheirOwnAnswer)
{
    constexpr int Players = 300;
    const std::string url = PostgresCluster::Shared().FreshSchemaUrl();
    {
        std::vector<RecordSubmission> seed;
        for (int i = 0; i < Players; ++i)
            seed.push_back({"p" + std::to_string(i), "Player " + std::to_string(i), "d", 1000 + i});
        RecordsDatabase::Open(url)->Seed({"quorvane", "EN"}, seed);
    }
    RecordsServerConfig config = TestConfig();
    config.database = url;
    config.ioThreads = 1;
    RecordsServer server(config);
    ASSERT_TRUE(server.Start()) << server.LastError();

    constexpr int Clients = 24;
    std::atomic<int> wrong{0};
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < Clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server.Port());
            client.set_keep_alive(true);
            client.set_url_encode(false);
            for (int round = 0; round < 12; ++round) {
                const int player = (c * 37 + round * 11) % Players;
                const int score = 1000 + player;
                // Best first, so the position is the count of higher scores plus one.
                const std::string position = std::to_string(Players - player);
                const std::string id = "p" + std::to_string(player);
                const auto table = client.Get(TableTarget(id, "Player " + std::to_string(player), std::to_string(score)).c_str());
                if (!table || table->status != 200) {
                    ++wrong;
                    continue;
                }
                int selected = 0;
                for (const auto& row : ParseTable(table->body)) {
                    if (row.selected != "true")
                        continue;
                    ++selected;
                    wrong += row.value != std::to_string(score) || row.position != position;
                }
                wrong += selected != 1;
                // An unchanged store is read the same way.
                const auto store = client.Get(StoreTarget(id, "Player " + std::to_string(player), std::to_string(score - 1)).c_str());
                wrong += !store || store->status != 200 || store->body.find(">" + position + "</position><username selected=\"true\"") == std::string::npos;
                const auto place = client.Get(PlaceTarget(std::to_string(score)).c_str());
                // A score newly reached comes after everyone who holds it already.
                wrong += !place || place->status != 200 || place->body != std::to_string(Players - player + 1);
                ++answered;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(answered, Clients * 12);
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace ServerTests
