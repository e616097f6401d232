/*
 * Checks which records server a store request reaches: one started on demand in the data folder,
 * or the one whose root is configured. The fixture clears the root, installs the local server and
 * stores a name and a best of 12. StoreBest then sends a real request and steps frames until the
 * callback runs, and the tests read the returned table and look for the database files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "services/LocalRecordsServer.h"
#include "data/PlayerData.h"
#include "online/ServerController.h"
#include "platform/net/WebRequest.h"
#include "platform/services/Settings.h"
#include "server/RecordsServer.h"
#include "support/DataStoreTest.h"
#include "support/ScopedEnvironment.h"

namespace {

class LocalRecordsServerTest : public TestSupport::DataStoreTest {
protected:
    LocalRecordsServerTest()
    {
        // A root set on the machine running the test would otherwise win and keep the local server
        // from starting.
        environment.Unset(Engine::Settings::EnvironmentName("RecordsServerRoot"));
        LocalRecordsServer::Install();
        // A two-byte and a four-byte UTF-8 character, so the name must survive the request's
        // escaping and come back whole in the XML.
        PlayerData::SetName("Zo\xc3\xab \xf0\x9f\x99\x82");
        PlayerData::SetMaxDaysPerGameCount(12);
    }
    ~LocalRecordsServerTest() override
    {
        // The server and its hook belong to the process, not to the fixture, and would carry over
        // into the next test.
        LocalRecordsServer::Stop();
        ServerController::SetLocalServer({});
    }

    struct Answer {
        bool hasConnection = false;
        std::string text;
    };

    // Sends the store request and steps frames until its answer is in.
    Answer StoreBest()
    {
        Answer answer;
        bool done = false;
        ServerController::Instance().StoreRecord(PlayerData::MaxDaysPerGameCount(),
                                                 [&](bool hasConnection, const std::string& text, int) {
                                                     answer = {hasConnection, text};
                                                     done = true;
                                                 });
        // The answer comes over a real connection, so the limit is in clock time and not in
        // frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            driver.Step();
            // Gives the server's threads time to work instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(done) << "no answer within ten seconds";
        return answer;
    }

    TestSupport::ScopedEnvironment environment;
};

TEST_F(LocalRecordsServerTest, WithoutAConfiguredRootTheTableComesFromAServerInTheDataFolder)
{
    EXPECT_FALSE(LocalRecordsServer::IsRunning()) << "started only by the first request";
    const Answer answer = StoreBest();
    EXPECT_TRUE(answer.hasConnection);
    EXPECT_NE(answer.text.find("<username selected=\"true\">Zo\xc3\xab \xf0\x9f\x99\x82</username>"), std::string::npos)
        << answer.text;
    EXPECT_NE(answer.text.find("<recordvalue>12</recordvalue>"), std::string::npos) << answer.text;
    EXPECT_TRUE(LocalRecordsServer::IsRunning());
    EXPECT_TRUE(std::filesystem::exists(dataDir.Path() / "records.sqlite"));
    EXPECT_EQ(ServerController::baseUrl(), LocalRecordsServer::Root() + "wp-content/records/");

    // The stored table outlives the server: a new run serves the same row.
    LocalRecordsServer::Stop();
    // A lower best is sent to the new run. An empty table would answer 3, so the 12 shows that the
    // old row was read back from the file and that a lower value doesn't replace it.
    PlayerData::SetMaxDaysPerGameCount(3);
    const Answer again = StoreBest();
    EXPECT_NE(again.text.find("<recordvalue>12</recordvalue>"), std::string::npos) << again.text;
}

TEST_F(LocalRecordsServerTest, ConfiguredRootIsUsedAndNoLocalServerStarts)
{
    RecordsServerConfig config;
    // The "elsewhere" folder is not created here; the server makes it, as the last check on the
    // file shows.
    config.database = "sqlite:" + (dataDir.Path() / "elsewhere" / "remote.sqlite").string();
    // The server must share the game's salt, or the signature in the request would not match.
    config.salt = Engine::Settings::Get("SignatureSalt");
    RecordsServer remote(config);
    ASSERT_TRUE(remote.Start()) << remote.LastError();
    environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), remote.Root().c_str());

    const Answer answer = StoreBest();
    EXPECT_TRUE(answer.hasConnection);
    EXPECT_NE(answer.text.find("<recordvalue>12</recordvalue>"), std::string::npos) << answer.text;
    EXPECT_FALSE(LocalRecordsServer::IsRunning());
    EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "records.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(dataDir.Path() / "elsewhere" / "remote.sqlite"));
    // Drops the client's kept-open connections before the remote server is destroyed at the end of
    // the test.
    Engine::WebRequest::CloseIdleConnections();
}

} // namespace
