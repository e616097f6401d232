#pragma once
// A real HTTP server on a free loopback port for one test, answering on its own threads with the
// handlers the test registers; stopped (and its threads joined) when the test ends.
//
//   TestSupport::LocalHttpServer server;
//   server.Handle("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
//   server.Start();
//   getter.Get(server.Url("/ok"), 1, receiver);

#include <httplib.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace TestSupport {

class LocalHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // One request per connection: a client's idle kept-alive connection would hold stop() for seconds.
    LocalHttpServer() { server.set_keep_alive_max_count(1); }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Handle(const std::string& pattern, Handler handler) { server.Get(pattern, std::move(handler)); }

    void Start()
    {
        // Bound and listening from here on: connections wait in the backlog until the thread accepts them.
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0)
            throw std::runtime_error("the test HTTP server found no free loopback port");
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so wait for it.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Stop()
    {
        if (thread.joinable()) {
            server.stop();
            thread.join();
        }
    }

    int Port() const { return port; }
    std::string Root() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

} // namespace TestSupport
