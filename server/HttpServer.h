#pragma once
// The records server's HTTP/1.1 base: Boost.Beast over Asio, a few I/O threads for every connection
// and a small pool of workers for the answers that wait on a database, so a slow database never
// stalls reading and writing and an idle connection costs no thread. Answers that need no waiting
// are made on the I/O thread itself; requests that are best served together (writes that can share
// one commit) go to one batch thread that takes all of those waiting at each wake-up.
//
// A request is refused before any handler sees it when its head is not read within the head
// deadline, is longer than HeadLimit bytes or has more than FieldLimit fields (431), has a request
// line past LineLimit (414), or is a GET or HEAD with a body (400; the body is read and dropped, so
// it can never be taken for the next request). Pipelined requests are answered in order.
//
//     HttpServer::Options options;
//     HttpServer server(options, {.quick = ..., .slow = ..., .log = ...});
//     if (!server.Start(error)) ...
//     server.Stop();   // stops accepting, finishes the requests in flight, closes the rest

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct HttpRequest {
    std::string method;
    // As sent, undecoded.
    std::string target;
    // The target's path (before "?" and "#"), percent-decoded.
    std::string path;
    // The client: the peer, or for a trusted proxy the last untrusted hop of X-Forwarded-For.
    std::string client;
    bool head = false;
};

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    // Extra header fields, such as Retry-After.
    std::vector<std::pair<std::string, std::string>> fields;
};

// Where a request goes that the quick handler does not answer itself.
enum class HttpLane { Worker, Batch, Await };
using HttpRoute = std::variant<HttpAnswer, HttpLane>;

class HttpServer {
public:
    static constexpr std::size_t HeadLimit = 16 * 1024;
    static constexpr std::size_t FieldLimit = 100;
    static constexpr std::size_t LineLimit = 8192;
    static constexpr std::size_t BodyLimit = 64 * 1024;

    struct Options {
        std::string bindAddress = "127.0.0.1";
        int port = 0;
        int ioThreads = 2;
        int workerThreads = 8;
        // From a connection's start, or from the first byte of a later request, to its whole head.
        std::chrono::milliseconds headDeadline{5000};
        // How long a kept-alive connection may wait for its next request; also shown to clients.
        int keepAliveSeconds = 2;
        int keepAliveMaxRequests = 1000;
        std::chrono::milliseconds writeDeadline{5000};
        // Addresses ("10.0.0.5", "::1") and networks ("10.0.0.0/8", "fd00::/8") of proxies whose
        // X-Forwarded-For names the client.
        std::vector<std::string> trustedProxies;
    };

    struct Handlers {
        // On an I/O thread: an answer that needs no waiting, or the lane that answers the request.
        std::function<HttpRoute(const HttpRequest&)> quick;
        // On a worker thread.
        std::function<HttpAnswer(const HttpRequest&)> slow;
        // On an I/O thread, for a request quick sent to HttpLane::Await: a coroutine that waits for its
        // answer without blocking the thread; it may still pass the request on to another lane.
        std::function<boost::asio::awaitable<HttpRoute>(const HttpRequest&)> await;
        // On the batch thread: the answers to every request waiting there, one for each, in order.
        std::function<std::vector<HttpAnswer>(std::span<const HttpRequest* const>)> batch;
        // Once per answered or refused request, after its answer was handed to the socket. The
        // duration is empty for refusals of the HTTP layer itself.
        std::function<void(const HttpRequest&, int status, std::size_t bodyBytes, std::optional<std::chrono::microseconds>)> log;
    };

    HttpServer(Options options, Handlers handlers);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts the threads; false with `error` set when the address cannot be bound or an
    // option is unusable.
    [[nodiscard]] bool Start(std::string& error);
    void Stop();
    int Port() const;

    // A trusted-proxy list read from text ("10.0.0.1, 10.1.0.0/16"): nullopt, with the bad entry in
    // `error`, when an entry is neither an address nor a network.
    static std::optional<std::vector<std::string>> ParseProxyList(std::string_view text, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
