#include "server/RecordsServer.h"

#include "server/RateLimiter.h"
#include "server/RecordsDatabase.h"
#include "server/RecordsPage.h"
#include "server/RecordsQuery.h"
#include "server/RecordsRequest.h"
#include "server/RecordsSignature.h"
#include "server/RecordsXml.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

namespace {

constexpr std::size_t MaxTargetLength = 4096;
constexpr const char* RecordsPath = "/wp-content/records/index.php";

// When the request this thread is serving reached the handlers; the library answers some refusals
// itself, before any handler, and those log no duration.
thread_local std::chrono::steady_clock::time_point requestStarted;
thread_local const httplib::Request* requestTimed = nullptr;

void Refuse(httplib::Response& response, int status, const std::string& reason)
{
    response.status = status;
    response.set_content(reason + "\n", "text/plain; charset=utf-8");
}

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

struct RecordsServer::Impl {
    explicit Impl(RecordsServerConfig config)
        : config(std::move(config)),
          addressLimiter(this->config.addressRequestsPerSecond, this->config.addressBurst),
          userLimiter(this->config.userRequestsPerSecond, this->config.userBurst) {}

    void Log(const std::function<void(std::string_view)>& sink, const std::string& line) const
    {
        if (sink)
            sink(line);
    }

    void ServeRecords(const httplib::Request& request, httplib::Response& response);
    // The answer to a table of the requester: the text of the top rows is made once for as long as
    // the database hands out the same rows, since most requesters are below them.
    std::string TableAnswer(const RecordsBoard& board, const RecordsTable& table, const std::string& requester);
    void ServeTime(httplib::Response& response) const;
    void ServePage(httplib::Response& response);
    void Install(httplib::Server& server);

    RecordsServerConfig config;
    RateLimiter addressLimiter;
    RateLimiter userLimiter;
    std::unique_ptr<RecordsDatabase> database;
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    std::atomic<int> listeningSocket{-1};
    std::atomic<int> port{0};
    std::atomic<bool> running{false};
    std::atomic<bool> listenerEnded{false};
    struct TopText {
        std::shared_ptr<const std::vector<RecordEntry>> rows;
        std::shared_ptr<const std::string> xml;
    };
    std::mutex topTextMutex;
    std::map<std::pair<std::string, std::string>, TopText> topTexts;
    mutable std::mutex errorMutex;
    std::string lastError;
};

void RecordsServer::Impl::ServeRecords(const httplib::Request& request, httplib::Response& response)
{
    auto parsed = RecordsRequest::Parse(RecordsQuery::Decode(request.target));
    if (auto* reason = std::get_if<std::string>(&parsed)) {
        Refuse(response, 400, "bad request: " + *reason);
        return;
    }
    const RecordsRequest& records = std::get<RecordsRequest>(parsed);
    const RecordsBoard board{records.gameName, records.gameType};

    try {
        if (records.action == RecordsAction::Place) {
            response.set_content(std::to_string(database->Place(board, records.score)), "text/plain; charset=utf-8");
            return;
        }

        std::string scoreText = records.scoreText;
        if (scoreText.empty()) {
            // The table request signs the score without sending it: check against the stored best.
            const auto best = database->BestScore(board, records.userId);
            if (!best) {
                Refuse(response, 403, "signature does not match");
                return;
            }
            scoreText = std::to_string(*best);
        }
        const std::string expected = RecordsSignature::Sign({records.gameName, scoreText, scoreText, records.userId}, config.salt);
        if (!SameText(expected, records.hash)) {
            Refuse(response, 403, "signature does not match");
            return;
        }
        if (!userLimiter.Allow(records.userId)) {
            Refuse(response, 429, "too many requests for this player");
            return;
        }
        const RecordsTable table =
            records.action == RecordsAction::Store
                ? database->StoreAndTable(board, {records.userId, records.userName, records.description, records.score}, config.topCount)
                : database->Table(board, records.userId, config.topCount);
        response.set_content(TableAnswer(board, table, records.userId), "text/xml; charset=utf-8");
    } catch (const std::exception& error) {
        Log(config.errorLog, std::string("Records server: request failed: ") + error.what());
        Refuse(response, 500, "the records could not be read or stored");
    }
}

std::string RecordsServer::Impl::TableAnswer(const RecordsBoard& board, const RecordsTable& table, const std::string& requester)
{
    if (table.requesterInTop)
        return RecordsXml::Table(*table.top, requester);
    std::shared_ptr<const std::string> top;
    const auto key = std::make_pair(board.gameName, board.gameType);
    {
        std::lock_guard lock(topTextMutex);
        if (const auto found = topTexts.find(key); found != topTexts.end() && found->second.rows == table.top)
            top = found->second.xml;
    }
    if (!top) {
        top = std::make_shared<const std::string>(RecordsXml::Rows(*table.top, requester));
        std::lock_guard lock(topTextMutex);
        topTexts[key] = TopText{table.top, top};
    }
    return RecordsXml::Document(*top, table.own ? RecordsXml::Rows({*table.own}, requester) : std::string());
}

void RecordsServer::Impl::ServeTime(httplib::Response& response) const
{
    response.set_content(std::to_string(static_cast<long long>(std::time(nullptr))), "text/plain; charset=utf-8");
}

void RecordsServer::Impl::ServePage(httplib::Response& response)
{
    try {
        std::vector<RecordsPage::Section> sections;
        std::size_t count = 0;
        const char* const* types = RecordsRules::GameTypes(count);
        for (std::size_t i = 0; i < count; ++i)
            sections.push_back({types[i], database->Top(RecordsBoard{"quorvane", types[i]}, config.topCount)});
        response.set_content(RecordsPage::Render(sections), "text/html; charset=utf-8");
    } catch (const std::exception& error) {
        Log(config.errorLog, std::string("Records server: page failed: ") + error.what());
        Refuse(response, 500, "the records could not be read");
    }
}

void RecordsServer::Impl::Install(httplib::Server& server)
{
    const int threads = config.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server.set_keep_alive_timeout(config.keepAliveSeconds);
    server.set_keep_alive_max_count(static_cast<std::size_t>(config.keepAliveMaxRequests));
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(64 * 1024);
    // Address reuse for quick restarts, but not the library's default port sharing: a second server
    // on a taken port must fail instead of silently splitting the traffic.
    server.set_socket_options([this](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        listeningSocket = socket;
    });
    server.set_default_headers({{"Cache-Control", "no-store"}});

    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        requestStarted = std::chrono::steady_clock::now();
        requestTimed = &request;
        if (request.target.size() > MaxTargetLength) {
            Refuse(response, 414, "the URL is longer than 4 KiB");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!addressLimiter.Allow(request.remote_addr)) {
            Refuse(response, 429, "too many requests from this address");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get(RecordsPath, [this](const httplib::Request& request, httplib::Response& response) { ServeRecords(request, response); });
    server.Get("/time/", [this](const httplib::Request&, httplib::Response& response) { ServeTime(response); });
    server.Get("/records/", [this](const httplib::Request&, httplib::Response& response) { ServePage(response); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            Refuse(response, response.status, response.status == 404 ? "not found" : "refused");
    });
    server.set_exception_handler([this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        Log(config.errorLog, "Records server: a request handler failed");
        Refuse(response, 500, "internal error");
    });
    server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        if (!config.accessLog)
            return;
        std::string duration = "-";
        if (requestTimed == &request) {
            const auto elapsed = std::chrono::steady_clock::now() - requestStarted;
            duration = std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) + "us";
        }
        requestTimed = nullptr;
        config.accessLog(request.remote_addr + " " + request.method + " " + RecordsQuery::Loggable(request.target) + " " +
                         std::to_string(response.status) + " " + std::to_string(response.body.size()) + "B " + duration);
    });
}

RecordsServer::RecordsServer(RecordsServerConfig config) : impl(std::make_unique<Impl>(std::move(config))) {}

RecordsServer::~RecordsServer()
{
    Stop();
}

bool RecordsServer::Start()
{
    if (impl->running)
        return true;
    const auto fail = [this](const std::string& why) {
        std::lock_guard lock(impl->errorMutex);
        impl->lastError = why;
        return false;
    };
    const auto& config = impl->config;
    if (config.salt.empty())
        return fail("no signature salt is set");
    if (config.topCount < 1)
        return fail("the table size must be at least 1");
    if (config.threads < 1)
        return fail("the server needs at least one thread");
    try {
        impl->database = RecordsDatabase::Open(config.database);
    } catch (const std::exception& error) {
        return fail(std::string("cannot open the database: ") + error.what());
    }

    impl->http = std::make_unique<httplib::Server>();
    impl->Install(*impl->http);
    int bound = -1;
    if (config.port == 0)
        bound = impl->http->bind_to_any_port(config.bindAddress);
    else if (impl->http->bind_to_port(config.bindAddress, config.port))
        bound = config.port;
    if (bound <= 0) {
        impl->http.reset();
        impl->database.reset();
        return fail("cannot listen on " + config.bindAddress + ":" + std::to_string(config.port));
    }
    // The library listens with a backlog of 5; many clients connecting at once would see dropped
    // connection attempts and a second's retry, so the queue is widened on the same socket.
    if (impl->listeningSocket >= 0)
        ::listen(impl->listeningSocket, SOMAXCONN);
    impl->port = bound;
    impl->listenerEnded = false;
    impl->listener = std::thread([impl = impl.get()] {
        impl->http->listen_after_bind();
        impl->listenerEnded = true;
    });
    // stop() is ignored until the accept loop runs, so Start returns only once it does.
    while (!impl->http->is_running() && !impl->listenerEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (impl->listenerEnded) {
        Stop();
        return fail("the server stopped as soon as it started");
    }
    impl->running = true;
    return true;
}

void RecordsServer::Stop()
{
    if (!impl->http)
        return;
    impl->http->stop();
    if (impl->listener.joinable())
        impl->listener.join();
    impl->http.reset();
    impl->database.reset();
    impl->topTexts.clear();
    impl->running = false;
    impl->port = 0;
    impl->listeningSocket = -1;
}

bool RecordsServer::IsRunning() const
{
    return impl->running;
}

int RecordsServer::Port() const
{
    return impl->port;
}

std::string RecordsServer::Root() const
{
    const std::string host = impl->config.bindAddress == "0.0.0.0" ? "127.0.0.1" : impl->config.bindAddress;
    return "http://" + host + ":" + std::to_string(impl->port) + "/";
}

std::string RecordsServer::LastError() const
{
    std::lock_guard lock(impl->errorMutex);
    return impl->lastError;
}
