#pragma once
// The records server: answers the game's records protocol (store, table, place, time) and a public
// records page over HTTP, keeping one best result per player in SQLite or PostgreSQL.
//
// It runs on its own threads: a few that read and write every connection, and a small pool that does
// the database work, so idle connections cost no thread and a slow database never stalls the others.
// Start() opens the database, binds the socket and returns once requests are being served; the
// caller's thread is never used to serve them, so the game can embed the server and keep drawing
// frames. Stop() stops accepting, lets requests in flight finish and joins the threads. Nothing here
// touches the game's engine: the server links no SDL.
//
//     RecordsServerConfig config;
//     config.database = "sqlite:" + (dataDir / "records.sqlite").string();
//     config.salt = Engine::Settings::Get("SignatureSalt");
//     RecordsServer server(config);
//     if (!server.Start())
//         Log::Error("Records server: " + server.LastError());
//     ... server.Root() is "http://127.0.0.1:<port>/"
//     server.Stop();

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RecordsServerConfig {
    // Loopback unless told otherwise; "0.0.0.0" serves every interface.
    std::string bindAddress = "127.0.0.1";
    // 0 picks any free port; Port() tells which.
    int port = 0;
    // "sqlite:PATH" (the folder is created) or a libpq URL "postgresql://user:password@host:port/db".
    std::string database;
    // The signature secret; must equal the game's SignatureSalt setting. Never logged.
    std::string salt;
    // Rows of the table answer and of each language on the records page.
    int topCount = 100;
    // Token buckets: requests per second refilled and the burst allowed. A rate of 0 turns a limit off.
    double addressRequestsPerSecond = 50.0;
    int addressBurst = 100;
    double userRequestsPerSecond = 5.0;
    int userBurst = 20;
    // Threads for the database work of requests; PostgreSQL gets up to one connection each.
    int threads = 8;
    // Threads reading and writing connections; 0 picks up to 4 by the machine's cores.
    int ioThreads = 0;
    // Idle keep-alive connections are closed after this.
    int keepAliveSeconds = 2;
    // A request's head must arrive within this, counted from the connection's start or from the
    // first byte of a later request; slower connections are closed.
    int headMilliseconds = 5000;
    // Proxies (addresses or networks such as "10.0.0.0/8") whose X-Forwarded-For names the client
    // for the limits and the log; from any other peer the header is ignored.
    std::vector<std::string> trustedProxies;
    // Requests served on one connection before the server closes it.
    int keepAliveMaxRequests = 1000;
    // One line per request (no salt, no signature) and one per server error. Called on server
    // threads, possibly at the same time; empty functions drop the lines.
    std::function<void(std::string_view line)> accessLog;
    std::function<void(std::string_view line)> errorLog;
};

class RecordsServer {
public:
    explicit RecordsServer(RecordsServerConfig config);
    // Stops the server when it is still running.
    ~RecordsServer();
    RecordsServer(const RecordsServer&) = delete;
    RecordsServer& operator=(const RecordsServer&) = delete;

    // Opens the database and starts serving. False, with LastError() saying why, when the database
    // cannot be opened, the address cannot be bound or the configuration is unusable.
    [[nodiscard]] bool Start();
    // Stops accepting connections, lets requests in flight finish, then joins the server threads.
    void Stop();

    bool IsRunning() const;
    // The bound port, 0 before Start().
    int Port() const;
    // "http://<bind address>:<port>/": the server root the game's records client is given.
    std::string Root() const;
    std::string LastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
