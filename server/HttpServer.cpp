/*
 * Serves HTTP/1.x connections with Asio coroutines on a fixed set of I/O threads. Accept hands new
 * sockets to the threads' contexts in turn; Serve then reads requests from its socket, checks
 * limits, picks a lane and writes answers until the connection ends. An answer comes from the I/O
 * thread, an awaited handler, the batch thread or the worker pool, and Encode turns it into bytes
 * in each case. Sessions register in a locked set, which lets Stop cancel those that are reading
 * and wait for the others before it tears the threads down.
 */
#include "server/HttpServer.h"

#include "server/HttpEncoding.h"
#include "server/RecordsQuery.h"
#include "server/Resumption.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

// Makes awaited operations return their error code as a value, so a closed connection or a timeout
// is an ordinary branch and not an exception.
constexpr auto Tuple = asio::as_tuple(asio::use_awaitable);
// The most bytes Serve reads and drops after a refusal before it closes anyway.
constexpr std::size_t LingerLimit = 32 * 1024 * 1024;

// The methods answered with a route or a 404; any other is refused as the old base did.
constexpr std::string_view KnownMethods[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"};

// A status missing from this list is sent with the reason "Unknown", so a handler's new status
// needs a line here.
const char* StatusText(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Unknown";
    }
}

HttpAnswer Refusal(int status, std::string text = "refused")
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(text) + "\n";
    return answer;
}

bool SameName(std::string_view a, std::string_view b)
{
    // tolower is undefined for negative values other than EOF, hence the casts to unsigned char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

struct Network {
    asio::ip::address base;
    unsigned prefix = 0;

    bool Contains(const asio::ip::address& address) const
    {
        if (address.is_v4() && base.is_v4()) {
            // A prefix of 24 shifts by 8 and keeps the upper 24 bits. Prefix 0 is handled apart
            // because shifting a 32-bit value by 32 is undefined; its zero mask matches any IPv4
            // address.
            const auto mask = prefix == 0 ? 0u : ~0u << (32 - prefix);
            return (address.to_v4().to_uint() & mask) == (base.to_v4().to_uint() & mask);
        }
        if (address.is_v6() && base.is_v6()) {
            const auto a = address.to_v6().to_bytes();
            const auto b = base.to_v6().to_bytes();
            // Compares bit by bit from the most significant end: prefix 10 covers byte 0 and the
            // top two bits of byte 1.
            for (unsigned bit = 0; bit < prefix; ++bit) {
                const unsigned mask = 0x80u >> (bit % 8);
                if ((a[bit / 8] & mask) != (b[bit / 8] & mask))
                    return false;
            }
            return true;
        }
        // Addresses of different families never match, which is why both sides go through Plain
        // before they get here.
        return false;
    }
};

// An IPv4 peer of a dual-stack socket reads as itself, so lists and logs name it one way.
asio::ip::address Plain(const asio::ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address;
}

std::optional<asio::ip::address> ParseAddress(std::string_view text)
{
    boost::system::error_code error;
    const auto address = asio::ip::make_address(std::string(text), error);
    if (error)
        return std::nullopt;
    return Plain(address);
}

// Accepts "address" or "address/prefix"; without a slash the prefix is the full width, so just
// that one address matches. The width is chosen after Plain, so an IPv4-mapped address takes a
// prefix of at most 32. Bits beyond the prefix may be set, as Contains masks them on both sides.
std::optional<Network> ParseNetwork(std::string_view text)
{
    const auto slash = text.find('/');
    const auto address = ParseAddress(text.substr(0, slash));
    if (!address)
        return std::nullopt;
    const unsigned width = address->is_v4() ? 32 : 128;
    unsigned prefix = width;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        // Three digits are enough for 128 and keep stoul from overflowing; signs and spaces are
        // refused as well.
        if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        prefix = static_cast<unsigned>(std::stoul(std::string(digits)));
        if (prefix > width)
            return std::nullopt;
    }
    return Network{*address, prefix};
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A single "bytes=" range as the old base read it: first-last, first- or -suffix.
struct ByteRange {
    // False marks a range that cannot be met or parsed, which Encode answers with 416.
    bool valid = false;
    std::size_t first = 0;
    std::size_t last = 0;
};

// There are three outcomes: no value means the range is ignored and the whole body sent, an
// invalid ByteRange means 416, and a valid one holds inclusive positions inside the body.
std::optional<ByteRange> ParseRange(std::string_view text, std::size_t length)
{
    if (!text.starts_with("bytes="))
        return ByteRange{};
    text.remove_prefix(6);
    if (text.find(',') != std::string_view::npos)
        return std::nullopt; // several ranges: the whole body is answered
    const auto dash = text.find('-');
    if (dash == std::string_view::npos)
        return ByteRange{};
    const auto number = [](std::string_view digits) -> std::optional<std::size_t> {
        // Up to 18 digits stay below 10^18, which fits 64 bits, so stoull cannot overflow.
        if (digits.empty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return static_cast<std::size_t>(std::stoull(std::string(digits)));
    };
    const std::string_view left = text.substr(0, dash);
    const std::string_view right = text.substr(dash + 1);
    const auto first = number(left);
    const auto last = number(right);
    // A side that is present but not a number spoils the range, and so does "-" with both sides
    // empty.
    if ((!left.empty() && !first) || (!right.empty() && !last) || (!first && !last))
        return ByteRange{};
    ByteRange range;
    if (!first) {
        if (*last == 0 || length == 0)
            return ByteRange{};
        // For a body of 1000 bytes "-200" gives 800 to 999, and "-5000" is cut to the whole body,
        // 0 to 999.
        range.first = length - std::min(length, *last);
        range.last = length - 1;
    } else {
        // The first position must lie inside the body, so an empty body has no valid range. An end
        // past the body is merely cut back: "900-5000" of 1000 bytes gives 900 to 999.
        if ((last && *last < *first) || *first >= length)
            return ByteRange{};
        range.first = *first;
        range.last = last ? std::min(*last, length - 1) : length - 1;
    }
    range.valid = true;
    return range;
}

} // namespace

struct HttpServer::Impl {
    Impl(Options options, Handlers handlers) : options(std::move(options)), handlers(std::move(handlers)) {}

    // One connection; its fields are touched only on its I/O thread.
    struct Session {
        // Points into Serve's coroutine frame, so it is valid only while the session is in
        // `sessions`.
        beast::tcp_stream* stream = nullptr;
        // True while the session waits for or reads a request. Stop cancels such sessions only,
        // and the others get to finish their answer.
        bool reading = false;
    };

    // A request waiting for the batch thread, in its session's coroutine frame.
    struct Pending {
        // The request and the two views refer to data in Serve's frame. They stay valid because
        // that coroutine is suspended until `done` is called.
        const HttpRequest* request = nullptr;
        std::string_view acceptEncoding;
        std::string_view range;
        bool close = false;
        std::chrono::steady_clock::time_point started;
        int socket = -1;
        asio::any_io_executor executor;
        std::unique_ptr<Resumption> done;
        // Filled by the batch thread.
        std::string bytes;
        std::size_t bodyBytes = 0;
        // How many of `bytes` the batch thread already wrote; Serve writes the rest.
        std::size_t sent = 0;
        std::optional<std::chrono::microseconds> duration;
    };
    void Enqueue(Pending* pending);
    void RunBatches();
    // Writes as much of the answer as the socket takes now, from whichever thread made it.
    static void SendNow(int socket, const std::string& bytes, std::size_t& sent);

    asio::awaitable<void> Accept();
    asio::awaitable<void> Serve(tcp::socket socket);
    std::string ClientOf(const asio::ip::address& peer, const http::request<http::string_body>& request) const;
    bool IsTrusted(const asio::ip::address& address) const;
    std::string Encode(const HttpAnswer& answer, const HttpRequest& request, std::string_view acceptEncoding,
                       std::string_view range, bool close, std::size_t& bodyBytes) const;
    void Log(const HttpRequest& request, int status, std::size_t bytes, std::optional<std::chrono::microseconds> duration) const
    {
        if (handlers.log)
            handlers.log(request, status, bytes, duration);
    }

    Options options;
    Handlers handlers;
    std::vector<Network> trusted;
    // One context per I/O thread: a connection lives on one of them and is woken by that thread's
    // own poll, with no hand-over between threads and no strand.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    // Without a work guard run() would return as soon as a context had no connection to serve.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    // Used only by the Accept coroutine, so it needs no lock.
    std::size_t nextContext = 0;
    std::unique_ptr<asio::thread_pool> workers;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
    // 0 while the server is not running.
    std::atomic<int> port{0};

    // Guards batchQueue and batchStopping.
    std::mutex batchMutex;
    std::condition_variable batchWaiting;
    std::vector<Pending*> batchQueue;
    bool batchStopping = false;
    std::thread batchThread;

    // Guards `sessions`, and keeps a session's frame from ending while Stop looks at it.
    std::mutex sessionsMutex;
    std::condition_variable sessionsEnded;
    std::unordered_set<Session*> sessions;
    bool accepting = false;
};

bool HttpServer::Impl::IsTrusted(const asio::ip::address& address) const
{
    return std::any_of(trusted.begin(), trusted.end(), [&](const Network& network) { return network.Contains(address); });
}

// The header counts only when the peer itself is a trusted proxy. With trusted proxies P and Q, a
// connection from P and the header "X, C, Q", the walk passes Q, stops at C and answers C; X is
// never looked at.
std::string HttpServer::Impl::ClientOf(const asio::ip::address& peer, const http::request<http::string_body>& request) const
{
    if (trusted.empty() || !IsTrusted(peer))
        return peer.to_string();
    // Each proxy appends the address it was reached from; walking back from the end, the first hop
    // that is not one of ours is the client. Anything before it could have been written by the client.
    std::vector<std::string_view> hops;
    // The header may occur several times; the hops are collected in order of appearance, as if the
    // values were one list.
    for (const auto& field : request) {
        if (!SameName(field.name_string(), "X-Forwarded-For"))
            continue;
        std::string_view value = field.value();
        while (true) {
            const auto comma = value.find(',');
            hops.push_back(Trim(value.substr(0, comma)));
            if (comma == std::string_view::npos)
                break;
            value.remove_prefix(comma + 1);
        }
    }
    // If the walk runs out of hops, or meets one that is no address, the last address accepted
    // stands.
    asio::ip::address client = peer;
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        const auto address = ParseAddress(*hop);
        if (!address)
            break;
        client = *address;
        if (!IsTrusted(client))
            break;
    }
    return client.to_string();
}

// The steps depend on each other: the range is cut from the plain body, the slice is then
// compressed, and Content-Length is taken from what remains to be sent. `body` is a view that
// moves from the answer to `sliced` to `compressed`, so those strings must outlive the assembly
// below.
std::string HttpServer::Impl::Encode(const HttpAnswer& answer, const HttpRequest& request, std::string_view acceptEncoding,
                                     std::string_view range, bool close, std::size_t& bodyBytes) const
{
    int status = answer.status;
    std::vector<std::pair<std::string, std::string>> fields = answer.fields;
    fields.emplace_back("Cache-Control", "no-store");
    fields.emplace_back("Content-Type", answer.contentType);
    std::string_view body = answer.body;
    std::string sliced;
    // Refusals and other statuses ignore the Range header.
    if (!range.empty() && status == 200) {
        const auto parsed = ParseRange(range, body.size());
        // The empty range passed here ends the recursion after one step.
        if (parsed && !parsed->valid)
            return Encode(Refusal(416), request, acceptEncoding, {}, close, bodyBytes);
        if (parsed) {
            fields.emplace_back("Content-Range", "bytes " + std::to_string(parsed->first) + "-" + std::to_string(parsed->last) +
                                                     "/" + std::to_string(body.size()));
            sliced = std::string(body.substr(parsed->first, parsed->last - parsed->first + 1));
            body = sliced;
            status = 206;
        }
    }
    std::string compressed;
    // An empty body is left uncompressed, since a coding would add bytes to nothing.
    if (!body.empty() && answer.contentType.starts_with("text/")) {
        // A plain substring test, brotli before gzip, as the clients of this server have always met.
        if (acceptEncoding.find("br") != std::string_view::npos) {
            compressed = HttpEncoding::Brotli(body);
            fields.emplace_back("Content-Encoding", "br");
            body = compressed;
        } else if (acceptEncoding.find("gzip") != std::string_view::npos) {
            compressed = HttpEncoding::Gzip(body);
            fields.emplace_back("Content-Encoding", "gzip");
            body = compressed;
        }
    }
    fields.emplace_back("Content-Length", std::to_string(body.size()));
    // A HEAD answer carries the length a body would have had, but not the body.
    if (request.head)
        fields.emplace_back("Accept-Ranges", "bytes");
    if (close)
        fields.emplace_back("Connection", "close");
    else
        fields.emplace_back("Keep-Alive", "timeout=" + std::to_string(options.keepAliveSeconds) +
                                              ", max=" + std::to_string(options.keepAliveMaxRequests));
    // In the order of their lower-case names, each lowered once.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(fields.size());
    // A reservation, not a limit: 32 bytes towards the status line and the final blank line, and
    // for each field 4 more for ": " and the line end.
    std::size_t size = 32 + (request.head ? 0 : body.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        order.emplace_back(Lower(fields[i].first), i);
        size += fields[i].first.size() + fields[i].second.size() + 4;
    }
    // Stable, so fields with the same name keep the order in which they were added.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::string bytes;
    bytes.reserve(size);
    bytes += "HTTP/1.1 ";
    bytes += std::to_string(status);
    bytes += ' ';
    bytes += StatusText(status);
    bytes += "\r\n";
    for (const auto& [lower, index] : order) {
        bytes += fields[index].first;
        bytes += ": ";
        bytes += fields[index].second;
        bytes += "\r\n";
    }
    bytes += "\r\n";
    // Set for HEAD too, so the log shows the size announced and not the bytes written.
    bodyBytes = body.size();
    if (!request.head)
        bytes += body;
    return bytes;
}

void HttpServer::Impl::SendNow(int socket, const std::string& bytes, std::size_t& sent)
{
    // Nothing else touches the socket while its session waits for the answer, so it leaves at once
    // when the socket takes it whole; the I/O thread writes whatever is left.
    while (sent < bytes.size()) {
        // MSG_DONTWAIT keeps a slow client from blocking the shared thread that made the answer,
        // and MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE. A full buffer
        // and an error both end the loop; in either case the session's own write then continues
        // from `sent` and meets any real error.
        const ssize_t count = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count <= 0)
            break;
        sent += static_cast<std::size_t>(count);
    }
}

void HttpServer::Impl::Enqueue(Pending* pending)
{
    bool first = false;
    {
        std::lock_guard lock(batchMutex);
        batchQueue.push_back(pending);
        // Decided under the lock, so of several threads adding to an empty queue exactly one sees
        // size 1 and wakes the batch thread.
        first = batchQueue.size() == 1;
    }
    // The batch thread sleeps only on an empty queue: one wake for each batch, none while it works.
    if (first)
        batchWaiting.notify_one();
}

// Takes whatever has queued up since the last round as one batch, so batches grow by themselves
// under load. For each request it encodes the answer, tries to send it directly and then hands the
// session back to its I/O thread.
void HttpServer::Impl::RunBatches()
{
    std::vector<Pending*> taken;
    std::vector<const HttpRequest*> requests;
    std::vector<std::pair<asio::any_io_executor, std::vector<Pending*>>> resumptions;
    while (true) {
        {
            std::unique_lock lock(batchMutex);
            batchWaiting.wait(lock, [this] { return !batchQueue.empty() || batchStopping; });
            // Stopping alone does not end the thread; requests still queued are answered first.
            if (batchQueue.empty())
                return;
            // The swap empties the queue in one step, so the handler runs without the lock and new
            // requests can queue meanwhile. `taken` was cleared at the end of the last round, so
            // the queue gets an empty vector with its storage.
            taken.swap(batchQueue);
        }
        requests.clear();
        for (const Pending* pending : taken)
            requests.push_back(pending->request);
        std::vector<HttpAnswer> answers;
        try {
            answers = handlers.batch(requests);
        } catch (...) {
            answers.clear();
        }
        // Answers belong to requests by position. If the handler threw or returned a different
        // number, they cannot be matched, so the whole batch gets a 500.
        if (answers.size() != taken.size())
            answers.assign(taken.size(), Refusal(500, "internal error"));
        const auto finished = std::chrono::steady_clock::now();
        resumptions.clear();
        for (std::size_t i = 0; i < taken.size(); ++i) {
            Pending& pending = *taken[i];
            // Counted from the moment the request was read, so time spent in the queue and in the
            // rest of the batch is included.
            pending.duration = std::chrono::duration_cast<std::chrono::microseconds>(finished - pending.started);
            pending.bytes = Encode(answers[i], *pending.request, pending.acceptEncoding, pending.range, pending.close, pending.bodyBytes);
            SendNow(pending.socket, pending.bytes, pending.sent);
            auto group = std::find_if(resumptions.begin(), resumptions.end(), [&](const auto& r) { return r.first == pending.executor; });
            if (group == resumptions.end())
                group = resumptions.insert(resumptions.end(), {pending.executor, {}});
            // From the post below onwards the session may run and destroy its Pending, so the
            // batch thread must be done with it by then.
            group->second.push_back(&pending);
        }
        // One hand-back to each I/O thread for all of its sessions.
        for (auto& [executor, sessions] : resumptions) {
            asio::post(executor, [sessions = std::move(sessions)] {
                for (Pending* pending : sessions) {
                    auto done = std::move(pending->done); // the session may end inside the call
                    (*done)();
                }
            });
        }
        taken.clear();
    }
}

asio::awaitable<void> HttpServer::Impl::Accept()
{
    asio::steady_timer pause(co_await asio::this_coro::executor);
    while (!stopping) {
        // Round robin: with three contexts connections go to 0, 1, 2, 0 and so on. The socket is
        // created on the chosen context, while the accept loop itself runs on the first one.
        auto& context = *contexts[nextContext++ % contexts.size()];
        auto [error, socket] = co_await acceptor->async_accept(context.get_executor(), Tuple);
        if (stopping || error == asio::error::operation_aborted)
            break;
        if (error) {
            // Out of descriptors, most likely: try again shortly instead of spinning.
            pause.expires_after(std::chrono::milliseconds(20));
            co_await pause.async_wait(Tuple);
            continue;
        }
        boost::system::error_code ignored;
        // Turns off Nagle's algorithm, so a short answer is not held back waiting for an
        // acknowledgement.
        socket.set_option(tcp::no_delay(true), ignored);
        auto executor = socket.get_executor();
        // Detached: the session owns its socket from here, and Stop learns of its end through
        // `sessions`.
        asio::co_spawn(executor, Serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> HttpServer::Impl::Serve(tcp::socket socket)
{
    boost::system::error_code peerError;
    // Read before the socket moves into the stream. If the peer has already gone, the error is
    // swallowed and the address stays the default one; the first read then ends the session.
    const auto peer = Plain(socket.remote_endpoint(peerError).address());
    beast::tcp_stream stream(std::move(socket));
    Session session;
    session.stream = &stream;
    {
        std::lock_guard lock(sessionsMutex);
        // From here until the erase at the end Stop waits for this session, so the loop is left by
        // break and never by return.
        sessions.insert(&session);
    }
    beast::flat_buffer buffer;
    int served = 0;
    bool linger = false;

    const auto send = [&](const std::string& bytes) -> asio::awaitable<bool> {
        // The deadline covers one whole write, and each call starts a new one.
        stream.expires_after(options.writeDeadline);
        auto [error, written] = co_await asio::async_write(stream, asio::buffer(bytes), Tuple);
        co_return !error;
    };

    while (!stopping) {
        session.reading = true;
        // Bytes left in the buffer belong to a pipelined request, which is parsed at once without
        // an idle wait.
        if (served > 0 && buffer.size() == 0) {
            // Between requests the connection may idle for the keep-alive time; the head's own
            // deadline starts with its first byte.
            stream.expires_after(std::chrono::seconds(options.keepAliveSeconds));
            auto [error, count] = co_await stream.async_read_some(buffer.prepare(4096), Tuple);
            if (error)
                break;
            buffer.commit(count);
        }
        // A parser serves one message, so each request gets a new one; the buffer outlives it and
        // carries over bytes read too far.
        http::request_parser<http::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(HeadLimit));
        parser.body_limit(BodyLimit);
        stream.expires_after(options.headDeadline);
        auto [headError, headBytes] = co_await http::async_read_header(stream, buffer, parser, Tuple);
        if (stopping && headError)
            break;
        HttpRequest request;
        request.client = peer.to_string();
        if (headError) {
            // The client left, went silent or Stop cancelled the read: there is nobody to answer,
            // so the connection closes without a refusal or a log line.
            if (headError == http::error::end_of_stream || headError == beast::error::timeout ||
                headError == asio::error::operation_aborted || headError == asio::error::connection_reset || headError == asio::error::eof)
                break;
            // A request line too long to end within the head limit is a URL refusal, the rest of
            // an oversized head a field refusal, anything else malformed. The parser has the
            // target once the request line is complete.
            int status = 400;
            if (headError == http::error::header_limit)
                status = parser.get().target().empty() ? 414 : 431;
            session.reading = false;
            // The refusal reads as it always has; the connection closes after it all the same,
            // since where this request ends is unknown.
            std::size_t bytes = 0;
            const std::string answer = Encode(Refusal(status), request, {}, {}, false, bytes);
            co_await send(answer);
            Log(request, status, bytes, std::nullopt);
            linger = true;
            break;
        }
        auto& head = parser.get();
        request.method = std::string(head.method_string());
        request.target = std::string(head.target());
        request.head = request.method == "HEAD";
        request.client = ClientOf(peer, head);
        {
            std::string_view path = head.target();
            // npos is the largest value, so min picks whichever mark exists: "/a?b#c" and "/a#c"
            // both give "/a". Decoding comes after the cut, so an encoded "?" stays part of the
            // path.
            path = path.substr(0, std::min(path.find('?'), path.find('#')));
            request.path = RecordsQuery::DecodeText(path, false);
        }
        const auto fieldValue = [&](std::string_view name) -> std::string_view {
            const auto found = head.find(name);
            return found == head.end() ? std::string_view() : std::string_view(found->value());
        };
        const std::size_t fieldCount = static_cast<std::size_t>(std::distance(head.begin(), head.end()));
        // The request line as it was sent: method, space, target, space, 8 characters of version
        // and the line end. "GET / HTTP/1.1" gives 3 + 1 + 1 + 1 + 8 + 2 = 16.
        const std::size_t lineLength = request.method.size() + 1 + request.target.size() + 1 + 8 + 2;

        std::optional<HttpAnswer> refusal;
        bool mustClose = false;
        const bool known = std::find(std::begin(KnownMethods), std::end(KnownMethods), request.method) != std::end(KnownMethods);
        // The first matching test decides, so an overlong line is a 414 even when the method is
        // unknown too.
        if (lineLength > LineLimit)
            refusal = Refusal(414);
        else if (fieldCount > FieldLimit)
            refusal = Refusal(431);
        else if (!known || (head.version() != 10 && head.version() != 11))
            refusal = Refusal(400);
        const bool hasBody = parser.chunked() || (parser.content_length() && *parser.content_length() > 0);
        // A client that asks waits for this before it sends a body.
        if (!refusal && fieldValue("Expect") == "100-continue") {
            if (!co_await send("HTTP/1.1 100 Continue\r\n\r\n"))
                break;
        }
        if (!refusal && hasBody) {
            // Read the body whatever the method, so its bytes are never taken for a request.
            stream.expires_after(options.headDeadline);
            auto [bodyError, bodyBytes] = co_await http::async_read(stream, buffer, parser, Tuple);
            // Three kinds of failure: too large a body is refused with 413, a lost or silent
            // client ends the session without an answer, and anything else is a malformed body and
            // a 400.
            if (bodyError == http::error::body_limit)
                refusal = Refusal(413);
            else if (bodyError == beast::error::timeout || bodyError == http::error::end_of_stream ||
                     bodyError == http::error::partial_message || bodyError == asio::error::operation_aborted ||
                     bodyError == asio::error::connection_reset || bodyError == asio::error::eof)
                break;
            else if (bodyError)
                refusal = Refusal(400);
            else if (request.method == "GET" || request.method == "HEAD")
                refusal = Refusal(400, "bad request: a GET or HEAD request carries no body");
            // Any refusal made while reading the body ends the connection after the answer, even
            // if the body of a GET was read in full.
            mustClose = refusal.has_value();
        }
        // A body that was not read leaves the stream where no request starts.
        if (refusal && hasBody)
            mustClose = true;
        // The request is in hand: from now on Stop lets the session answer instead of cancelling
        // it.
        session.reading = false;

        ++served;
        // Decides whether the answer announces "Connection: close". When mustClose is set the
        // connection ends as well, but the header does not say so.
        const bool close = !mustClose && (fieldValue("Connection") == "close" || served >= options.keepAliveMaxRequests);
        // These views point into the parser's fields, which live until the end of this loop round;
        // the batch and worker lanes rely on that.
        const std::string_view acceptEncoding = fieldValue("Accept-Encoding");
        const std::string_view range = fieldValue("Range");
        std::optional<std::chrono::microseconds> duration;
        std::size_t bodyBytes = 0;
        std::string bytes;
        std::size_t sent = 0;
        if (refusal) {
            bytes = Encode(*refusal, request, acceptEncoding, range, close, bodyBytes);
        } else {
            const auto started = std::chrono::steady_clock::now();
            // Without a quick handler each request goes to the worker pool.
            HttpRoute route = HttpLane::Worker;
            if (handlers.quick) {
                try {
                    // Runs on the I/O thread, so while it works the other connections of that
                    // thread wait.
                    route = handlers.quick(request);
                } catch (...) {
                    route = Refusal(500, "internal error");
                }
            }
            // The awaited handler may return an answer or another lane. Batch is honoured by the
            // next test; any other lane falls through to the worker pool.
            if (const auto* lane = std::get_if<HttpLane>(&route); lane && *lane == HttpLane::Await && handlers.await) {
                try {
                    route = co_await handlers.await(request);
                } catch (...) {
                    route = Refusal(500, "internal error");
                }
            }
            if (const auto* lane = std::get_if<HttpLane>(&route); lane && *lane == HttpLane::Batch && handlers.batch) {
                Pending pending;
                pending.request = &request;
                pending.acceptEncoding = acceptEncoding;
                pending.range = range;
                pending.close = close;
                pending.started = started;
                pending.socket = stream.socket().native_handle();
                pending.executor = stream.get_executor();
                // The coroutine is suspended before this lambda runs, and `done` is stored before
                // Enqueue. The order matters: once queued, the batch thread may answer and resume
                // the session at any moment.
                co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(
                    [this, &pending](auto handler) {
                        pending.done = std::make_unique<ResumptionOf<decltype(handler)>>(std::move(handler));
                        Enqueue(&pending);
                    },
                    asio::use_awaitable);
                bytes = std::move(pending.bytes);
                bodyBytes = pending.bodyBytes;
                sent = pending.sent;
                duration = pending.duration;
            } else if (const auto* quick = std::get_if<HttpAnswer>(&route)) {
                duration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
                bytes = Encode(*quick, request, acceptEncoding, range, close, bodyBytes);
            } else {
                const int socket = stream.socket().native_handle();
                // The lambda captures Serve's locals by reference, which holds because Serve stays
                // suspended until the worker finishes. It then resumes on its own I/O thread.
                co_await asio::co_spawn(
                    *workers,
                    [&]() -> asio::awaitable<void> {
                        HttpAnswer answer;
                        try {
                            answer = handlers.slow(request);
                        } catch (...) {
                            answer = Refusal(500, "internal error");
                        }
                        duration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
                        bytes = Encode(answer, request, acceptEncoding, range, close, bodyBytes);
                        // Sends from the worker thread for the same reason as the batch thread
                        // does: a hand-over is saved when the socket takes the whole answer.
                        SendNow(socket, bytes, sent);
                        co_return;
                    },
                    asio::use_awaitable);
            }
        }
        // HTTP/1.0 connections close after one answer here, whatever the client asked for.
        const bool lastAnswer = close || mustClose || head.version() == 10 || stopping;
        // Skips the write if the answer already left whole. Otherwise the temporary string lives
        // until the co_await finishes, as the write needs.
        const bool written = sent == bytes.size() || co_await send(bytes.substr(sent));
        // Encode may have changed the status to 206 or 416, so it is read back from the bytes:
        // "HTTP/1.1 " is 9 characters long and the code is the next three.
        Log(request, std::stoi(bytes.substr(9, 3)), bodyBytes, duration);
        linger = mustClose;
        if (!written || lastAnswer)
            break;
    }

    boost::system::error_code ignored;
    // Ends the sending side first, so the client sees the end of the answer while its remaining
    // bytes can still be read.
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    if (linger && !stopping) {
        // Closing with the rest of a refused request unread would reset the connection, and the
        // reset can reach the client before it has read the refusal: read the rest and drop it,
        // for a short while and up to a bound.
        std::array<char, 16384> scratch;
        std::size_t drained = 0;
        // Set once before the loop, so all the reads together get two seconds.
        stream.expires_after(std::chrono::seconds(2));
        while (drained < LingerLimit) {
            auto [error, count] = co_await stream.async_read_some(asio::buffer(scratch), Tuple);
            if (error)
                break;
            drained += count;
        }
    }
    stream.socket().close(ignored);
    {
        // Must be the last use of the session's registration: once it is out of the set, Stop no
        // longer touches the stream, and the frame may go.
        std::lock_guard lock(sessionsMutex);
        sessions.erase(&session);
    }
    sessionsEnded.notify_all();
}

HttpServer::HttpServer(Options options, Handlers handlers) : impl(std::make_unique<Impl>(std::move(options), std::move(handlers))) {}

HttpServer::~HttpServer()
{
    Stop();
}

// Checks the options, binds the port and only then starts threads, so a false return leaves none
// running. `accepting` is set on success alone, and Stop does nothing without it.
bool HttpServer::Start(std::string& error)
{
    auto& o = impl->options;
    if (o.ioThreads < 1 || o.workerThreads < 1) {
        error = "the server needs at least one thread";
        return false;
    }
    impl->trusted.clear();
    for (const auto& entry : o.trustedProxies) {
        const auto network = ParseNetwork(entry);
        if (!network) {
            error = "the trusted proxy " + entry + " is neither an address nor a network";
            return false;
        }
        impl->trusted.push_back(*network);
    }
    const auto address = ParseAddress(o.bindAddress);
    const std::string where = "cannot listen on " + o.bindAddress + ":" + std::to_string(o.port);
    if (!address || o.port < 0 || o.port > 65535) {
        error = where;
        return false;
    }
    impl->contexts.clear();
    // The hint of 1 tells Asio that a single thread runs this context.
    for (int i = 0; i < o.ioThreads; ++i)
        impl->contexts.push_back(std::make_unique<asio::io_context>(1));
    impl->acceptor = std::make_unique<tcp::acceptor>(impl->contexts.front()->get_executor());
    boost::system::error_code failure;
    // Port 0 lets the system choose a free port; the real one is read back from the acceptor
    // below.
    const tcp::endpoint endpoint(*address, static_cast<unsigned short>(o.port));
    impl->acceptor->open(endpoint.protocol(), failure);
    // Address reuse for quick restarts, but no port sharing: a second server on a taken port must
    // fail instead of silently splitting the traffic.
    if (!failure)
        impl->acceptor->set_option(asio::socket_base::reuse_address(true), failure);
    if (!failure)
        impl->acceptor->bind(endpoint, failure);
    if (!failure)
        impl->acceptor->listen(asio::socket_base::max_listen_connections, failure);
    if (failure) {
        impl->acceptor.reset();
        impl->contexts.clear();
        error = where + " (" + failure.message() + ")";
        return false;
    }
    impl->port = impl->acceptor->local_endpoint().port();
    impl->stopping = false;
    impl->workers = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(o.workerThreads));
    impl->batchStopping = false;
    if (impl->handlers.batch)
        impl->batchThread = std::thread([impl = impl.get()] { impl->RunBatches(); });
    // Only queued here; it starts when the first context's thread enters run().
    asio::co_spawn(impl->acceptor->get_executor(), impl->Accept(), asio::detached);
    impl->accepting = true;
    for (auto& context : impl->contexts) {
        impl->keepRunning.push_back(asio::make_work_guard(*context));
        impl->threads.emplace_back([context = context.get()] { context->run(); });
    }
    return true;
}

// The order matters: stop accepting, let the sessions end, stop the I/O threads, then the workers
// and the batch thread, and free the contexts last. Sessions wait for workers and batches, so
// those must keep running until the last session is gone. It joins the server's threads and so
// must be called from outside them.
void HttpServer::Stop()
{
    if (!impl->accepting)
        return;
    impl->stopping = true;
    // Posted because the acceptor is in use on its own I/O thread.
    asio::post(impl->acceptor->get_executor(), [acceptor = impl->acceptor.get()] {
        boost::system::error_code ignored;
        acceptor->cancel(ignored);
        acceptor->close(ignored);
    });
    // Connections waiting for a request are closed; those with a request in hand answer it first.
    const auto closeWaiting = [this] {
        std::lock_guard lock(impl->sessionsMutex);
        for (Impl::Session* session : impl->sessions) {
            asio::post(session->stream->get_executor(), [this, session] {
                std::lock_guard inner(impl->sessionsMutex);
                // The session may have ended between the post and this run, so it is looked up
                // again before it is dereferenced. Holding the lock keeps it alive meanwhile, as
                // Serve must take the same lock to leave the set.
                if (impl->sessions.contains(session) && session->reading)
                    session->stream->cancel();
            });
        }
    };
    closeWaiting();
    {
        std::unique_lock lock(impl->sessionsMutex);
        while (!impl->sessions.empty()) {
            // Repeated every 50 ms, since a session may have been registered or gone back to
            // reading after the last round of cancels.
            if (impl->sessionsEnded.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout) {
                lock.unlock();
                closeWaiting();
                lock.lock();
            }
        }
    }
    impl->keepRunning.clear();
    for (auto& context : impl->contexts)
        context->stop();
    for (auto& thread : impl->threads)
        thread.join();
    impl->threads.clear();
    impl->workers->join();
    impl->workers.reset();
    {
        std::lock_guard lock(impl->batchMutex);
        // Set under the mutex, so the batch thread cannot check its condition just before and then
        // sleep through the notification.
        impl->batchStopping = true;
    }
    impl->batchWaiting.notify_one();
    if (impl->batchThread.joinable())
        impl->batchThread.join();
    // The acceptor refers to the first context, so it is destroyed before the contexts.
    impl->acceptor.reset();
    impl->contexts.clear();
    impl->accepting = false;
    impl->port = 0;
}

int HttpServer::Port() const
{
    return impl->port;
}

// Validates with the same parser as Start but returns the entries as text, ready for
// Options.trustedProxies. An empty text gives an empty list, not an error.
std::optional<std::vector<std::string>> HttpServer::ParseProxyList(std::string_view text, std::string& error)
{
    std::vector<std::string> entries;
    std::size_t at = 0;
    while (at <= text.size()) {
        const auto end = text.find_first_of(", ", at);
        const std::string_view entry = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Two separators in a row, as in "a, b", leave an empty piece between them, which is
        // skipped.
        if (!entry.empty()) {
            if (!ParseNetwork(entry)) {
                error = "the trusted proxy " + std::string(entry) + " is neither an address nor a network";
                return std::nullopt;
            }
            entries.emplace_back(entry);
        }
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return entries;
}
