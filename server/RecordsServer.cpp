/*
 * Answers the records protocol, the clock and the records page over HTTP. Route sees a request
 * first and either answers it or names the lane that will: a worker (Serve), a coroutine over
 * PostgreSQL (ServeRecordsHere) or the batch of stores (ServeStores). On each path a signed
 * request is parsed, then its hash is checked, before anything is stored or a table is returned.
 * The handlers share the database, the two limiters and the kept text of the top rows. Start
 * creates the database before the HTTP server, and Stop takes them down in the opposite order.
 */
#include "server/RecordsServer.h"

#include "server/HttpServer.h"
#include "server/PostgresRecordsDatabase.h"
#include "server/RateLimiter.h"
#include "server/RecordsDatabase.h"
#include "server/RecordsPage.h"
#include "server/RecordsQuery.h"
#include "server/RecordsRequest.h"
#include "server/RecordsSignature.h"
#include "server/RecordsXml.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

constexpr std::size_t MaxTargetLength = 4096;
constexpr const char* RecordsPath = "/wp-content/records/index.php";

HttpAnswer Refuse(int status, const std::string& reason)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = reason + "\n";
    return answer;
}

// A refusal for a spent token bucket, with the wait until the next token.
HttpAnswer TooMany(const std::string& reason, double perSecond)
{
    HttpAnswer answer = Refuse(429, reason);
    // The wait for one token, rounded up to whole seconds: at 0.4 per second 1 / 0.4 = 2.5 gives
    // 3, and at 5 per second 0.2 gives 1. The clamp keeps a tiny rate from asking for more than a
    // day.
    const double seconds = perSecond > 0 ? std::ceil(1.0 / perSecond) : 1.0;
    answer.fields.emplace_back("Retry-After", std::to_string(static_cast<long long>(std::clamp(seconds, 1.0, 86400.0))));
    return answer;
}

HttpAnswer Text(std::string body, const char* type = "text/plain; charset=utf-8")
{
    HttpAnswer answer;
    answer.body = std::move(body);
    answer.contentType = type;
    return answer;
}

bool SameText(const std::string& a, const std::string& b)
{
    // The sizes go first because CRYPTO_memcmp reads the same length from both. It does not stop
    // at the first difference, so the time taken does not show how much of a hash was right.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

struct RecordsServer::Impl {
    // The limiters read this->config, since the parameter of the same name has already been moved
    // from. This needs config to be declared before them, as members are initialised in
    // declaration order.
    explicit Impl(RecordsServerConfig config)
        : config(std::move(config)),
          addressLimiter(this->config.addressRequestsPerSecond, this->config.addressBurst),
          userLimiter(this->config.userRequestsPerSecond, this->config.userBurst) {}

    void Log(const std::function<void(std::string_view)>& sink, const std::string& line) const
    {
        // An unset sink would throw when called, so it means no logging.
        if (sink)
            sink(line);
    }

    // Runs as the "quick" handler; the lanes it returns must have a handler set in Start.
    HttpRoute Route(const HttpRequest& request);
    HttpAnswer Serve(const HttpRequest& request);
    // On a thread serving connections (quick) the stores that would write are passed to the batch
    // lane, which writes them together; on a worker the request is answered whole.
    HttpRoute ServeRecords(const HttpRequest& request, bool quick);
    std::vector<HttpAnswer> ServeStores(std::span<const HttpRequest* const> requests);
    // On an I/O thread over its own PostgreSQL connections: the reads, and the stores they settle;
    // the rest is passed to a worker.
    boost::asio::awaitable<HttpRoute> ServeRecordsHere(const HttpRequest& request);
    // The answer to a table of the requester: the text of the top rows is made once for as long as
    // the database hands out the same rows, since most requesters are below them.
    std::string TableAnswer(const RecordsBoard& board, const RecordsTable& table, const std::string& requester);
    HttpAnswer ServePage();
    void AccessLog(const HttpRequest& request, int status, std::size_t bytes, std::optional<std::chrono::microseconds> duration) const;

    RecordsServerConfig config;
    RateLimiter addressLimiter;
    RateLimiter userLimiter;
    std::unique_ptr<RecordsDatabase> database;
    // The same object as "database" when that is the PostgreSQL backend, otherwise null. It owns
    // nothing, so it is cleared whenever the database is closed.
    PostgresRecordsDatabase* postgres = nullptr;
    std::unique_ptr<HttpServer> http;
    std::atomic<int> port{0};
    std::atomic<bool> running{false};
    // Holding the rows keeps their address in use. Otherwise a new table could be allocated at the
    // old address and be mistaken for the one this text was made from.
    struct TopText {
        std::shared_ptr<const std::vector<RecordEntry>> rows;
        std::shared_ptr<const std::string> xml;
    };
    // Guards topTexts while requests are served, as table answers may be made on several threads.
    std::mutex topTextMutex;
    std::map<std::pair<std::string, std::string>, TopText> topTexts;
    // Guards lastError, which Start writes and LastError may read from another thread.
    mutable std::mutex errorMutex;
    std::string lastError;
};

HttpRoute RecordsServer::Impl::Route(const HttpRequest& request)
{
    // Tested before the limiter, so an overlong URL costs the address no token and is not parsed.
    if (request.target.size() > MaxTargetLength)
        return Refuse(414, "the URL is longer than 4 KiB");
    if (!addressLimiter.Allow(request.client))
        return TooMany("too many requests from this address", config.addressRequestsPerSecond);
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (get && request.path == "/time/")
        return Text(std::to_string(static_cast<long long>(std::time(nullptr))));
    // Quick reads are answered on this thread; PostgreSQL goes to the coroutine, which does not
    // hold the thread while it waits; another backend would block, so it goes to a worker.
    if (get && request.path == RecordsPath)
        return database->QuickReads() ? ServeRecords(request, true) : postgres ? HttpRoute(HttpLane::Await) : HttpRoute(HttpLane::Worker);
    // The page reads the top of each game type, which is too much for a connection thread.
    if (get && request.path == "/records/")
        return HttpLane::Worker;
    return Refuse(404, "not found");
}

HttpAnswer RecordsServer::Impl::Serve(const HttpRequest& request)
{
    if (request.path == "/records/")
        return ServePage();
    // With quick false, ServeRecords returns an answer on each path, since its one lane result
    // sits in the quick branch. A new lane result there would make this std::get throw.
    return std::get<HttpAnswer>(ServeRecords(request, false));
}

HttpRoute RecordsServer::Impl::ServeRecords(const HttpRequest& request, bool quick)
{
    auto parsed = RecordsRequest::Parse(RecordsQuery::Decode(request.target));
    if (auto* reason = std::get_if<std::string>(&parsed))
        return Refuse(400, "bad request: " + *reason);
    // A reference into "parsed", which therefore has to live until the end of the function.
    const RecordsRequest& records = std::get<RecordsRequest>(parsed);
    const RecordsBoard board{records.gameName, records.gameType};

    try {
        // Place requests are unsigned and name no player, so they skip both the hash and the
        // player's limit.
        if (records.action == RecordsAction::Place)
            return Text(std::to_string(database->Place(board, records.score)));

        std::string scoreText = records.scoreText;
        // Only a table request can get here without a score text: Parse demands "record" for a
        // store, and a place request has already returned.
        if (scoreText.empty()) {
            // The table request signs the score without sending it: check against the stored best.
            const auto best = database->BestScore(board, records.userId);
            // The same answer as for a wrong hash, so the reply does not tell whether the player
            // has a record.
            if (!best)
                return Refuse(403, "signature does not match");
            scoreText = std::to_string(*best);
        }
        // Signs the text as it was sent, not the parsed number, so a score sent as "007" is
        // checked as "007".
        const std::string expected = RecordsSignature::Sign({records.gameName, scoreText, scoreText, records.userId}, config.salt);
        if (!SameText(expected, records.hash))
            return Refuse(403, "signature does not match");
        // Charged after the hash is checked, so requests with a wrong hash cannot use up another
        // player's tokens.
        if (!userLimiter.Allow(records.userId))
            return TooMany("too many requests for this player", config.userRequestsPerSecond);
        const RecordSubmission submission{records.userId, records.userName, records.description, records.score};
        RecordsTable table;
        if (records.action != RecordsAction::Store) {
            table = database->Table(board, records.userId, config.topCount);
        } else if (!quick) {
            table = database->StoreAndTable(board, submission, config.topCount);
        } else if (auto unchanged = database->TableIfUnchanged(board, submission, config.topCount)) {
            table = std::move(*unchanged);
        } else {
            // The token is already spent at this point, and ServeStores does not charge the player
            // again.
            return HttpLane::Batch;
        }
        return Text(TableAnswer(board, table, records.userId), "text/xml; charset=utf-8");
    } catch (const std::exception& error) {
        // The cause goes to the error log, while the client gets a general text without database
        // details.
        Log(config.errorLog, std::string("Records server: request failed: ") + error.what());
        return Refuse(500, "the records could not be read or stored");
    }
}

// The request is taken by reference, so it has to outlive the coroutine, including the times it is
// suspended. Passing to a worker starts the request over in ServeRecords, so nothing may be stored
// or charged to the player before that.
boost::asio::awaitable<HttpRoute> RecordsServer::Impl::ServeRecordsHere(const HttpRequest& request)
{
    auto parsed = RecordsRequest::Parse(RecordsQuery::Decode(request.target));
    if (auto* reason = std::get_if<std::string>(&parsed))
        co_return Refuse(400, "bad request: " + *reason);
    const RecordsRequest& records = std::get<RecordsRequest>(parsed);
    const RecordsBoard board{records.gameName, records.gameType};
    std::optional<HttpRoute> route;
    try {
        if (records.action == RecordsAction::Place) {
            const auto place = co_await postgres->PlaceHere(board, records.score);
            // An empty result means the place was not read here; a worker then does the whole
            // request.
            co_return place ? HttpRoute(Text(std::to_string(*place))) : HttpRoute(HttpLane::Worker);
        }
        std::string scoreText = records.scoreText;
        if (scoreText.empty()) {
            const auto best = co_await postgres->BestScoreHere(board, records.userId);
            // Two levels of optional: the outer one is empty when the read was not made here, the
            // inner one when the player has no stored best. Only the second is a refusal.
            if (!best)
                co_return HttpLane::Worker;
            if (!*best)
                co_return Refuse(403, "signature does not match");
            scoreText = std::to_string(**best);
        }
        const std::string expected = RecordsSignature::Sign({records.gameName, scoreText, scoreText, records.userId}, config.salt);
        if (!SameText(expected, records.hash))
            co_return Refuse(403, "signature does not match");
        // Read first, limited after: a request passed to a worker is limited there, once.
        const auto table = co_await postgres->TableHere(board, records.userId, config.topCount);
        const RecordSubmission submission{records.userId, records.userName, records.description, records.score};
        // A table request needs just the table. A store can end here only if the table read shows
        // that it would change nothing; one that must write goes to a worker.
        if (!table || (records.action == RecordsAction::Store && !PostgresRecordsDatabase::Settles(*table, submission)))
            co_return HttpLane::Worker;
        if (!userLimiter.Allow(records.userId))
            co_return TooMany("too many requests for this player", config.userRequestsPerSecond);
        route = Text(TableAnswer(board, *table, records.userId), "text/xml; charset=utf-8");
    } catch (const std::exception& error) {
        Log(config.errorLog, std::string("Records server: request failed: ") + error.what());
        route = Refuse(500, "the records could not be read or stored");
    }
    // Set by now on both ways here, by the last line of the try block or by the catch.
    co_return std::move(*route);
}

std::vector<HttpAnswer> RecordsServer::Impl::ServeStores(std::span<const HttpRequest* const> requests)
{
    // Only signed stores that passed the limits reach here (see ServeRecords), read again from
    // their targets.
    std::vector<HttpAnswer> answers(requests.size());
    std::vector<RecordsDatabase::BoardSubmission> stores;
    // Maps each request to its place in "stores", with SIZE_MAX for one already answered. If the
    // second of three is refused, this holds 0, SIZE_MAX, 1 while "stores" has two elements.
    std::vector<std::size_t> storeOf(requests.size(), SIZE_MAX);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        auto parsed = RecordsRequest::Parse(RecordsQuery::Decode(requests[i]->target));
        const auto* records = std::get_if<RecordsRequest>(&parsed);
        if (!records || records->action != RecordsAction::Store) {
            answers[i] = Refuse(500, "the records could not be read or stored");
            continue;
        }
        storeOf[i] = stores.size();
        // The strings are copied, since "parsed" ends with this turn of the loop.
        stores.push_back({{records->gameName, records->gameType},
                          {records->userId, records->userName, records->description, records->score}});
    }
    std::vector<std::optional<std::string>> failures;
    try {
        failures = database->StoreEach(stores);
    } catch (const std::exception& error) {
        // If the call fails as a whole, each store gets the same reason, so the loop below can
        // index "failures" in either case.
        failures.assign(stores.size(), std::string(error.what()));
    }
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (storeOf[i] == SIZE_MAX)
            continue;
        const auto& store = stores[storeOf[i]];
        try {
            // Thrown to the catch below, so a failed store and a failed table read are logged and
            // answered alike, and neither affects the other requests of the batch.
            if (const auto& failure = failures[storeOf[i]])
                throw std::runtime_error(*failure);
            // Read after the whole batch is stored, so the answer may already show results of
            // later requests in it.
            const RecordsTable table = database->Table(store.board, store.submission.userId, config.topCount);
            answers[i] = Text(TableAnswer(store.board, table, store.submission.userId), "text/xml; charset=utf-8");
        } catch (const std::exception& error) {
            Log(config.errorLog, std::string("Records server: request failed: ") + error.what());
            answers[i] = Refuse(500, "the records could not be read or stored");
        }
    }
    return answers;
}

std::string RecordsServer::Impl::TableAnswer(const RecordsBoard& board, const RecordsTable& table, const std::string& requester)
{
    // This text is made for the one requester found among the rows, so it is neither taken from
    // the kept texts nor added to them.
    if (table.requesterInTop)
        return RecordsXml::Table(*table.top, requester);
    std::shared_ptr<const std::string> top;
    const auto key = std::make_pair(board.gameName, board.gameType);
    {
        std::lock_guard lock(topTextMutex);
        // Compares the pointers, not the rows: the same object means unchanged rows. A backend
        // that hands out a new object each time simply never matches.
        if (const auto found = topTexts.find(key); found != topTexts.end() && found->second.rows == table.top)
            top = found->second.xml;
    }
    if (!top) {
        // Made outside the lock so that other requests need not wait. Two threads may both make
        // the text; each uses its own, and the later one is kept.
        top = std::make_shared<const std::string>(RecordsXml::Rows(*table.top, requester));
        std::lock_guard lock(topTextMutex);
        // Replaces the board's former entry, so at most one text per board is held.
        topTexts[key] = TopText{table.top, top};
    }
    // A requester without a record has no "own" entry, and the document then gets an empty second
    // part.
    return RecordsXml::Document(*top, table.own ? RecordsXml::Rows({*table.own}, requester) : std::string());
}

HttpAnswer RecordsServer::Impl::ServePage()
{
    try {
        std::vector<RecordsPage::Section> sections;
        std::size_t count = 0;
        const char* const* types = RecordsRules::GameTypes(count);
        // An empty board still gets its section, which shows the "empty" label. One failed read
        // fails the whole page instead of leaving a language out.
        for (std::size_t i = 0; i < count; ++i)
            sections.push_back({types[i], database->Top(RecordsBoard{"quorvane", types[i]}, config.topCount)});
        return Text(RecordsPage::Render(sections), "text/html; charset=utf-8");
    } catch (const std::exception& error) {
        Log(config.errorLog, std::string("Records server: page failed: ") + error.what());
        return Refuse(500, "the records could not be read");
    }
}

void RecordsServer::Impl::AccessLog(const HttpRequest& request, int status, std::size_t bytes,
                                    std::optional<std::chrono::microseconds> duration) const
{
    if (!config.accessLog)
        return;
    // One line of fields parted by spaces, such as "client GET /records/ 200 5120B 840us". A
    // missing method, target or duration is written as "-", so the number of fields stays the
    // same.
    config.accessLog(request.client + " " + (request.method.empty() ? "-" : request.method) + " " +
                     (request.target.empty() ? "-" : RecordsQuery::Loggable(request.target)) + " " + std::to_string(status) + " " +
                     std::to_string(bytes) + "B " + (duration ? std::to_string(duration->count()) + "us" : "-"));
}

RecordsServer::RecordsServer(RecordsServerConfig config) : impl(std::make_unique<Impl>(std::move(config))) {}

RecordsServer::~RecordsServer()
{
    // The handlers hold a raw pointer to Impl, so the HTTP server has to go before Impl does.
    Stop();
}

bool RecordsServer::Start()
{
    // A second call while running changes nothing and counts as success.
    if (impl->running)
        return true;
    // Keeps the reason for LastError and returns false, so each failed step can end with "return
    // fail(...)".
    const auto fail = [this](const std::string& why) {
        std::lock_guard lock(impl->errorMutex);
        impl->lastError = why;
        return false;
    };
    const auto& config = impl->config;
    // The settings are checked before the database is opened, so a bad one leaves nothing to undo.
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

    HttpServer::Options options;
    options.bindAddress = config.bindAddress;
    options.port = config.port;
    options.workerThreads = config.threads;
    // Without a setting, half the hardware threads within 1 to 4: 12 gives 6 and so 4. If the
    // count is unknown, hardware_concurrency returns 0 and the result is 1.
    options.ioThreads = config.ioThreads > 0 ? config.ioThreads
                                             : static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    options.keepAliveSeconds = config.keepAliveSeconds;
    options.keepAliveMaxRequests = std::max(1, config.keepAliveMaxRequests);
    options.headDeadline = std::chrono::milliseconds(std::max(1, config.headMilliseconds));
    options.trustedProxies = config.trustedProxies;
    HttpServer::Handlers handlers;
    // Captures the address of Impl rather than of the RecordsServer; Impl is on the heap and keeps
    // its address.
    handlers.quick = [impl = impl.get()](const HttpRequest& request) { return impl->Route(request); };
    handlers.slow = [impl = impl.get()](const HttpRequest& request) { return impl->Serve(request); };
    // Null for any other backend. It must be set before the HTTP server starts, because Route
    // reads it to choose the lane.
    impl->postgres = dynamic_cast<PostgresRecordsDatabase*>(impl->database.get());
    if (impl->postgres)
        handlers.await = [impl = impl.get()](const HttpRequest& request) { return impl->ServeRecordsHere(request); };
    // The same condition under which Route calls ServeRecords with quick set, the one case that
    // returns the batch lane. The two have to change together.
    if (impl->database->QuickReads())
        handlers.batch = [impl = impl.get()](std::span<const HttpRequest* const> requests) { return impl->ServeStores(requests); };
    handlers.log = [impl = impl.get()](const HttpRequest& request, int status, std::size_t bytes,
                                       std::optional<std::chrono::microseconds> duration) {
        impl->AccessLog(request, status, bytes, duration);
    };
    impl->http = std::make_unique<HttpServer>(options, handlers);
    std::string error;
    if (!impl->http->Start(error)) {
        // Undone in the order of Stop, so a later Start begins from the same state as the first.
        impl->http.reset();
        impl->database.reset();
        impl->postgres = nullptr;
        return fail(error);
    }
    // Taken from the running server rather than from the settings, and published before "running"
    // is set.
    impl->port = impl->http->Port();
    impl->running = true;
    return true;
}

void RecordsServer::Stop()
{
    // Also covers a server that never started or was already stopped, so the destructor may call
    // this in any state.
    if (!impl->http)
        return;
    // The handlers use the database and the "postgres" pointer, so the HTTP server is stopped and
    // destroyed before either goes away.
    impl->http->Stop();
    impl->http.reset();
    impl->database.reset();
    impl->postgres = nullptr;
    // Drops the rows of the closed database, so a restarted server makes its texts anew.
    impl->topTexts.clear();
    impl->running = false;
    impl->port = 0;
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
    // The wildcard address means "listen on all interfaces" and is no address to connect to, so
    // the loopback one is given instead.
    const std::string host = impl->config.bindAddress == "0.0.0.0" ? "127.0.0.1" : impl->config.bindAddress;
    return "http://" + host + ":" + std::to_string(impl->port) + "/";
}

std::string RecordsServer::LastError() const
{
    // Returns a copy made under the lock. A later successful Start does not clear the text, so it
    // is meaningful only after Start returned false.
    std::lock_guard lock(impl->errorMutex);
    return impl->lastError;
}
