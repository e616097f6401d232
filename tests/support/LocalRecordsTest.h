#pragma once
// A fixture whose records requests go to the game's own local records server (started in this
// process, on a loopback port), with a helper that stores a record under a given player.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "data/PlayerData.h"
#include "online/ServerController.h"
#include "platform/objects/World.h"
#include "platform/services/Settings.h"
#include "services/LocalRecordsServer.h"
#include "support/DataStoreTest.h"
#include "support/ScopedEnvironment.h"

namespace TestSupport {

class LocalRecordsTest : public DataStoreTest {
protected:
    LocalRecordsTest()
    {
        environment.Unset(Engine::Settings::EnvironmentName("RecordsServerRoot"));
        LocalRecordsServer::Install();
    }
    ~LocalRecordsTest() override
    {
        Engine::World::Reset();
        LocalRecordsServer::Stop();
        ServerController::SetLocalServer({});
    }

    // Stores `days` as the record of the player `userId` named `name`, stepping frames until the server
    // has answered (at most 10 s).
    void StoreAs(const std::string& userId, const std::string& name, int days)
    {
        Store().SetString("UserId", userId);
        PlayerData::SetName(name);
        bool stored = false;
        ServerController::Instance().StoreRecord(days, [&stored](bool hasConnection, const std::string&, int) {
            stored = hasConnection;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stored && std::chrono::steady_clock::now() < deadline) {
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(stored) << name;
    }

    ScopedEnvironment environment;
};

} // namespace TestSupport
