// The game's own records client (ServerController, through the game's HTTP service) against the real
// records server: what the game sends is what the server reads, and its answers are what the game gets.

#include "RecordsServerTest.h"

#include "data/PlayerData.h"
#include "online/ServerController.h"
#include "platform/net/WebRequest.h"
#include "platform/services/Settings.h"
#include "support/DataStoreTest.h"
#include "support/ScopedEnvironment.h"

#include <chrono>
#include <thread>

namespace ServerTests {
namespace {

class RecordsGameClient : public TestSupport::DataStoreTest, public ::testing::WithParamInterface<Backend> {
protected:
    RecordsGameClient()
    {
        config = TestConfig();
        config.database = GetParam() == Backend::Postgres
                              ? PostgresCluster::Shared().FreshSchemaUrl()
                              : "sqlite:" + (folder.Path() / "records.sqlite").string();
        server = std::make_unique<RecordsServer>(config);
        environment.Set(Engine::Settings::EnvironmentName("SignatureSalt"), Salt);
        PlayerData::SetLocalization(LocalizationType::EN);
    }
    ~RecordsGameClient() override
    {
        // The game's idle keep-alive connections would otherwise hold server threads until they time out.
        Engine::WebRequest::CloseIdleConnections();
        server->Stop();
    }

    void SetUp() override
    {
        ASSERT_TRUE(server->Start()) << server->LastError();
        environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), server->Root().c_str());
    }

    void Play(const std::string& userId, const std::string& name)
    {
        Store().SetString("UserId", userId);
        PlayerData::SetName(name);
    }

    // Sends one request through the game's client and steps frames until its answer is in.
    std::string Answer(const std::function<void(RemoteDataGetter::AnswerReceiver)>& send)
    {
        bool done = false;
        bool connected = false;
        std::string answer;
        send([&](bool hasConnection, const std::string& text, int) {
            connected = hasConnection;
            answer = text;
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(done) << "no answer within ten seconds";
        EXPECT_TRUE(connected) << "the game heard a failure";
        return answer;
    }

    std::vector<Row> StoreRecord(int score)
    {
        return ParseTable(Answer([&](auto receiver) { ServerController::Instance().StoreRecord(score, receiver); }));
    }
    std::vector<Row> GetRecords(int score)
    {
        return ParseTable(Answer([&](auto receiver) { ServerController::Instance().GetRecords(score, receiver); }));
    }
    std::string GetPlace(int score)
    {
        return Answer([&](auto receiver) { ServerController::Instance().GetPlace(score, receiver); });
    }

    TempFolder folder;
    TestSupport::ScopedEnvironment environment;
    RecordsServerConfig config;
    std::unique_ptr<RecordsServer> server;
};

Row R(const std::string& position, const std::string& name, bool selected, const std::string& value)
{
    return {position, name, selected ? "true" : "false", value, value};
}

TEST_P(RecordsGameClient, StoreTablePlaceAndTimeRoundTrip)
{
    const std::string hostile = "<b>&\"' Zo\xc3\xab + 100% \xf0\x9f\x99\x82";
    Play("device-ann", "Ann");
    EXPECT_EQ(StoreRecord(9), (std::vector<Row>{R("1", "Ann", true, "9")}));
    Play("device-pat", hostile);
    EXPECT_EQ(StoreRecord(4), (std::vector<Row>{R("1", "Ann", false, "9"), R("2", hostile, true, "4")}));

    // A lower result keeps the best and takes the new name; the table request is signed over that best.
    Play("device-pat", "Pat  Two");
    EXPECT_EQ(StoreRecord(2), (std::vector<Row>{R("1", "Ann", false, "9"), R("2", "Pat  Two", true, "4")}));
    EXPECT_EQ(GetRecords(4), (std::vector<Row>{R("1", "Ann", false, "9"), R("2", "Pat  Two", true, "4")}));
    EXPECT_EQ(GetPlace(9), "2");
    EXPECT_EQ(GetPlace(10), "1");

    // Another language is another table.
    PlayerData::SetLocalization(LocalizationType::PT_BR);
    EXPECT_EQ(StoreRecord(1), (std::vector<Row>{R("1", "Pat  Two", true, "1")}));
    EXPECT_EQ(GetPlace(0), "2");

    const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    std::optional<ServerController::DateTime> time;
    ServerController::Instance().GetTime([&](ServerController::DateTime heard) { time = heard; },
                                         [] { ADD_FAILURE() << "the time request failed"; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!time && std::chrono::steady_clock::now() < deadline) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(time.has_value());
    const auto heard = std::chrono::sys_seconds(time->time_since_epoch());
    // time() reads the coarse clock, which may still show the last second for a few milliseconds.
    EXPECT_GE(heard, before - std::chrono::seconds(1));
    EXPECT_LE(heard, before + std::chrono::seconds(15));
}

// A forged signature (the game built with another salt) is refused and stores nothing.
TEST_P(RecordsGameClient, AGameWithAnotherSaltIsRefused)
{
    environment.Set(Engine::Settings::EnvironmentName("SignatureSalt"), "another-salt");
    Play("device-eve", "Eve");
    bool done = false;
    bool connected = true;
    ServerController::Instance().StoreRecord(50, [&](bool hasConnection, const std::string&, int) {
        connected = hasConnection;
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done);
    EXPECT_FALSE(connected) << "a 403 reaches the game as a failed request";
    environment.Set(Engine::Settings::EnvironmentName("SignatureSalt"), Salt);
    EXPECT_EQ(GetPlace(0), "1") << "nothing was stored";
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordsGameClient, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

} // namespace
} // namespace ServerTests
