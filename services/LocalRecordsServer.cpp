/*
 * Keeps one records server for the process and starts it lazily: Install only hands over Root, and
 * Root starts, reuses or replaces the server when it is called. Errors cross from the server's
 * threads to the log through a locked queue, emptied by a frame callback and once more by Stop.
 */
#include "services/LocalRecordsServer.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>

#include "online/ServerController.h"
#include "platform/net/WebRequest.h"
#include "platform/objects/World.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/ProcessState.h"
#include "platform/services/Settings.h"
#include "server/RecordsServer.h"

namespace {

// The server reports errors on its own threads; the log is written on the main thread only, so the
// lines wait here until the next frame.
struct ServerErrors {
    std::mutex mutex;
    std::deque<std::string> lines;
};

struct LocalServer {
    std::unique_ptr<RecordsServer> server;
    std::filesystem::path dataDir;
    std::shared_ptr<ServerErrors> errors = std::make_shared<ServerErrors>();
    Engine::ScopedConnection flushCallback;
};

LocalServer& State()
{
    static LocalServer state;
    // The flush callback's connection goes with the world's frame callbacks.
    static const Engine::ProcessState::Registration registration{"LocalRecordsServer", [] { LocalRecordsServer::Stop(); }};
    return state;
}

void FlushErrors()
{
    std::deque<std::string> lines;
    {
        auto& errors = *State().errors;
        std::lock_guard lock(errors.mutex);
        // Swapping keeps the lock short: the server's threads are not held up while the lines are
        // logged.
        lines.swap(errors.lines);
    }
    for (const auto& line : lines)
        Engine::Log::Error("Local records server: " + line);
}

} // namespace

namespace LocalRecordsServer {

void Install() { ServerController::SetLocalServer(&Root); }

bool IsRunning()
{
    auto& state = State();
    return state.server && state.server->IsRunning();
}

std::string Root()
{
    auto& state = State();
    const std::filesystem::path dataDir = Engine::Paths::DataDir();
    if (IsRunning() && state.dataDir == dataDir)
        return state.server->Root();
    // Reached with no server, with one that has stopped running, or with one on another folder;
    // the old one must be gone before its state is replaced.
    Stop();

    // The connection survives Stop, so a restart doesn't add a second flush per frame.
    if (!state.flushCallback)
        state.flushCallback = Engine::World::AddFrameCallback(Engine::FrameStage::Network, &FlushErrors);
    RecordsServerConfig config;
    config.bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, so the address is known only after Start and may
    // differ after a restart.
    config.port = 0;
    config.database = "sqlite:" + (dataDir / "records.sqlite").string();
    config.salt = Engine::Settings::Get("SignatureSalt");
    // The lambda shares ownership of the queue, so it stays valid for as long as a server thread
    // may report. Past 100 waiting lines new ones are dropped until the next flush.
    config.errorLog = [errors = state.errors](std::string_view line) {
        std::lock_guard lock(errors->mutex);
        if (errors->lines.size() < 100)
            errors->lines.emplace_back(line);
    };
    auto server = std::make_unique<RecordsServer>(std::move(config));
    if (!server->Start()) {
        Engine::Log::Error("Local records server: cannot start: " + server->LastError());
        return {};
    }
    Engine::Log::Info("Local records server: serving " + server->Root() + " from " + dataDir.string());
    // Stored only after a successful start, so a failure leaves no server and the next call tries
    // again.
    state.server = std::move(server);
    state.dataDir = dataDir;
    return state.server->Root();
}

void Stop()
{
    auto& state = State();
    if (!state.server)
        return;
    // Kept-alive client connections would hold the server's stop until they time out.
    Engine::WebRequest::CloseIdleConnections();
    state.server->Stop();
    state.server.reset();
    // Comes after the stop to catch lines reported during it, without waiting for another frame.
    FlushErrors();
}

} // namespace LocalRecordsServer
