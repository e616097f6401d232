// quorvane-records-load: a bounded load run of the records server on loopback. It fills a board with
// many existing players, starts the server in this process (or measures one already running), and has
// keep-alive clients hammer first the bare time endpoint (the ceiling of the HTTP layer) and then
// store requests of those players; further phases hold idle and slow connections open, bring new
// clients at a steady rate or flood the server with header fields. See --help.

#include "server/RecordsDatabase.h"
#include "server/RecordsServer.h"
#include "server/RecordsSignature.h"


#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* Usage = R"(usage: quorvane-records-load [options]

  --db URL          sqlite:PATH (default sqlite:/tmp/quorvane-records-load.sqlite) or postgresql://...;
                    the board is filled there first (with --server only when --db is given)
  --server URL      measure the server already running at this root (http://127.0.0.1:8765/) instead
                    of starting one in this process; its salt is QUORVANE_SIGNATURE_SALT
  --port N          the port of the server started here (default any free one)
  --server-pid PID  the measured server's process, for its CPU per request and its memory
                    (default this process, whose CPU then includes the clients')
  --players N       existing players on the board (default 1000000); missing ones are added first
  --clients N       concurrent keep-alive clients (default 64)
  --client-threads N  threads driving them, each waiting on its share at once (default 1, as
                    redis-benchmark drives its clients)
  --seconds S       length of each phase (default 5)
  --raise P         share of stores that raise the player's best (default 0.1)
  --repeat N        run each phase N times and show the minimum, median and maximum (default 1)
  --phases LIST     of time, store, idle, newclients, flood (default time,store):
                      idle        a few stores while --idle keep-alive connections sit idle and
                                  --slowloris connections send a head line a second
                      newclients  --rate new connections a second, each with one store
                      flood       16 heads of a million fields each, with the server's memory
  --idle N          (default 10000)   --slowloris N (default 1000)   --rate N (default 2000)
)";

constexpr const char* LoadSalt = "0123456789abcdef0123456789abcdef01234567";
const RecordsBoard Board{"quorvane", "EN"};

struct PhaseResult {
    std::string name;
    double seconds = 0;
    std::size_t requests = 0;
    std::size_t failures = 0;
    std::vector<double> latenciesMs;
    double cpuSeconds = 0;
    long peakKilobytes = 0;

    double Rate() const { return seconds > 0 ? static_cast<double>(requests) / seconds : 0; }
    double CpuMicroseconds() const { return requests ? cpuSeconds * 1e6 / static_cast<double>(requests) : 0; }
};

double Percentile(const std::vector<double>& sorted, double fraction)
{
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(std::min<double>(static_cast<double>(sorted.size() - 1), fraction * static_cast<double>(sorted.size())));
    return sorted[index];
}

std::string PlayerId(std::size_t index)
{
    return "load-" + std::to_string(index);
}

// Days survived: most reigns are short, a few are long.
std::int32_t DrawScore(std::mt19937_64& random)
{
    std::exponential_distribution<double> days(1.0 / 40.0);
    return static_cast<std::int32_t>(std::min(5000.0, days(random)));
}

// User and system CPU seconds of a process so far.
double CpuSeconds(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index)
        if (index == 14 || index == 15)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ResidentKilobytes(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return 0;
}

struct Target {
    std::string host = "127.0.0.1";
    int port = 0;
};

int Connect(const Target& target)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(target.port));
    inet_pton(AF_INET, target.host.c_str(), &address.sin_addr);
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return socket;
    if (socket >= 0)
        ::close(socket);
    return -1;
}

// Sends a request and reads until a whole answer (head and Content-Length body) is in; false on failure.
bool Exchange(int socket, const std::string& request, std::string* status = nullptr)
{
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t count = ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<std::size_t>(count);
    }
    std::string answer;
    char buffer[16384];
    while (true) {
        const auto headEnd = answer.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const auto field = answer.find("Content-Length: ");
            const std::size_t length = field == std::string::npos ? 0 : std::stoul(answer.substr(field + 16));
            if (answer.size() >= headEnd + 4 + length) {
                if (status)
                    *status = answer.substr(9, 3);
                return true;
            }
        }
        const ssize_t count = ::recv(socket, buffer, sizeof(buffer), 0);
        if (count <= 0)
            return false;
        answer.append(buffer, static_cast<std::size_t>(count));
    }
}

struct Load {
    Target target;
    std::string salt;
    std::size_t players = 1000000;
    int clients = 64;
    double seconds = 5;
    double raise = 0.1;
    int measuredPid = 0;
    int idle = 10000;
    int slowloris = 1000;
    int rate = 2000;
    int clientThreads = 1;
    std::vector<std::atomic<std::int32_t>>* bests = nullptr;

    std::string StoreTarget(std::mt19937_64& random) const
    {
        const std::size_t index = std::uniform_int_distribution<std::size_t>(0, players - 1)(random);
        std::int32_t score = (*bests)[index];
        if (std::uniform_real_distribution<double>(0, 1)(random) < raise) {
            score += static_cast<std::int32_t>(random() % 5) + 1;
            (*bests)[index] = score;
        }
        const std::string id = PlayerId(index);
        const std::string text = std::to_string(score);
        return "/wp-content/records/index.php?storerecord=1&userid=" + id + "&username=Player+" + std::to_string(index) +
               "&gamename=quorvane&gametype=EN&hash=" + RecordsSignature::Sign({"quorvane", text, text, id}, salt) +
               "&record=" + text + "&description=" + text;
    }

    // `count` keep-alive connections for `seconds`, each sending the requests `makeTarget` makes one
    // after another, driven like redis-benchmark drives its clients: by a few threads that each wait
    // on all of their connections at once, so the client's own thread wake-ups are not what is measured.
    template <typename MakeTarget>
    PhaseResult KeepAlive(const std::string& name, int count, MakeTarget makeTarget) const
    {
        std::atomic<bool> go{false};
        std::atomic<bool> stop{false};
        const int threadCount = std::max(1, std::min(clientThreads, count));
        std::vector<PhaseResult> perThread(static_cast<std::size_t>(threadCount));
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                struct Client {
                    int socket = -1;
                    std::mt19937_64 random;
                    std::string request;
                    std::size_t sent = 0;
                    std::string answer;
                    std::chrono::steady_clock::time_point started;
                };
                PhaseResult& result = perThread[static_cast<std::size_t>(t)];
                result.latenciesMs.reserve(400000);
                std::vector<Client> clients;
                for (int c = t; c < count; c += threadCount)
                    clients.push_back(Client{-1, std::mt19937_64(static_cast<std::uint64_t>(c) * 7919u + 17u), {}, 0, {}, {}});
                const int poller = ::epoll_create1(EPOLL_CLOEXEC);
                const auto open = [&](std::size_t index) {
                    Client& client = clients[index];
                    if (client.socket >= 0) {
                        ::epoll_ctl(poller, EPOLL_CTL_DEL, client.socket, nullptr);
                        ::close(client.socket);
                    }
                    client.socket = Connect(target);
                    if (client.socket < 0)
                        return false;
                    const int one = 1;
                    ::setsockopt(client.socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
                    ::fcntl(client.socket, F_SETFL, ::fcntl(client.socket, F_GETFL) | O_NONBLOCK);
                    epoll_event event{};
                    event.events = EPOLLIN;
                    event.data.u64 = index;
                    ::epoll_ctl(poller, EPOLL_CTL_ADD, client.socket, &event);
                    return true;
                };
                const auto send = [&](std::size_t index) {
                    Client& client = clients[index];
                    client.request = "GET " + makeTarget(client.random) + " HTTP/1.1\r\nHost: load\r\n\r\n";
                    client.sent = 0;
                    client.answer.clear();
                    client.started = std::chrono::steady_clock::now();
                    while (client.sent < client.request.size()) {
                        const ssize_t written = ::send(client.socket, client.request.data() + client.sent,
                                                       client.request.size() - client.sent, MSG_NOSIGNAL);
                        if (written <= 0) {
                            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                                continue; // a request is far smaller than the socket buffer
                            return false;
                        }
                        client.sent += static_cast<std::size_t>(written);
                    }
                    return true;
                };
                for (std::size_t i = 0; i < clients.size(); ++i)
                    open(i);
                while (!go)
                    std::this_thread::yield();
                for (std::size_t i = 0; i < clients.size(); ++i)
                    if (clients[i].socket < 0 || !send(i))
                        ++result.failures;
                std::vector<epoll_event> events(clients.size());
                char buffer[65536];
                while (!stop) {
                    const int ready = ::epoll_wait(poller, events.data(), static_cast<int>(events.size()), 20);
                    for (int e = 0; e < ready && !stop; ++e) {
                        const auto index = static_cast<std::size_t>(events[static_cast<std::size_t>(e)].data.u64);
                        Client& client = clients[index];
                        bool closed = false;
                        while (true) {
                            const ssize_t got = ::recv(client.socket, buffer, sizeof(buffer), 0);
                            if (got > 0) {
                                client.answer.append(buffer, static_cast<std::size_t>(got));
                                continue;
                            }
                            closed = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                            break;
                        }
                        const auto headEnd = client.answer.find("\r\n\r\n");
                        std::size_t length = 0;
                        if (headEnd != std::string::npos) {
                            const auto field = client.answer.find("Content-Length: ");
                            length = field == std::string::npos || field > headEnd ? 0 : std::stoul(client.answer.substr(field + 16));
                        }
                        if (headEnd != std::string::npos && client.answer.size() >= headEnd + 4 + length) {
                            const auto elapsed = std::chrono::steady_clock::now() - client.started;
                            ++result.requests;
                            if (client.answer.compare(9, 3, "200") != 0)
                                ++result.failures;
                            result.latenciesMs.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
                            // The server closes a connection after its most requests: open the next one.
                            const bool last = client.answer.find("Connection: close") < headEnd;
                            if ((last || closed) && !open(index)) {
                                ++result.failures;
                                continue;
                            }
                            if (!send(index))
                                ++result.failures;
                        } else if (closed) {
                            ++result.requests;
                            ++result.failures;
                            if (open(index) && !send(index))
                                ++result.failures;
                        }
                    }
                }
                for (auto& client : clients)
                    if (client.socket >= 0)
                        ::close(client.socket);
                ::close(poller);
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double cpuBefore = CpuSeconds(measuredPid);
        const auto started = std::chrono::steady_clock::now();
        go = true;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double cpu = CpuSeconds(measuredPid) - cpuBefore;
        for (auto& thread : threads)
            thread.join();
        PhaseResult total;
        total.name = name;
        total.seconds = elapsed;
        total.cpuSeconds = cpu;
        for (auto& part : perThread) {
            total.requests += part.requests;
            total.failures += part.failures;
            total.latenciesMs.insert(total.latenciesMs.end(), part.latenciesMs.begin(), part.latenciesMs.end());
        }
        std::sort(total.latenciesMs.begin(), total.latenciesMs.end());
        return total;
    }

    // Stores from four clients while idle and slow connections are held open the whole time.
    PhaseResult IdleAndSlow() const
    {
        std::atomic<bool> stop{false};
        std::atomic<int> idleOpen{0};
        std::atomic<int> slowOpen{0};
        std::thread idler([&] {
            std::vector<int> sockets;
            for (int i = 0; i < idle && !stop; ++i) {
                const int socket = Connect(target);
                if (socket < 0)
                    continue;
                if (Exchange(socket, "GET /time/ HTTP/1.1\r\nHost: x\r\n\r\n"))
                    ++idleOpen;
                sockets.push_back(socket);
            }
            while (!stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            for (const int socket : sockets)
                ::close(socket);
        });
        std::thread slow([&] {
            // Each sends one more head line a second and never ends its head; a closed one is reopened.
            std::vector<int> sockets(static_cast<std::size_t>(slowloris), -1);
            while (!stop) {
                const auto round = std::chrono::steady_clock::now();
                int open = 0;
                for (auto& socket : sockets) {
                    if (socket >= 0) {
                        char byte;
                        const ssize_t peeked = ::recv(socket, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
                        if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ||
                            ::send(socket, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT) <= 0) {
                            ::close(socket);
                            socket = -1;
                        }
                    }
                    if (socket < 0) {
                        socket = Connect(target);
                        if (socket >= 0)
                            ::send(socket, "GET /time/ HTTP/1.1\r\n", 21, MSG_NOSIGNAL);
                    }
                    open += socket >= 0 ? 1 : 0;
                }
                slowOpen = open;
                std::this_thread::sleep_until(round + std::chrono::seconds(1));
            }
            for (const int socket : sockets)
                if (socket >= 0)
                    ::close(socket);
        });
        // Let the crowd gather before the clock starts.
        const auto gathering = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((idleOpen < idle * 95 / 100 || slowOpen < slowloris * 95 / 100) && std::chrono::steady_clock::now() < gathering)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::printf("idle: %d idle and %d slow connections open\n", idleOpen.load(), slowOpen.load());
        PhaseResult result = KeepAlive("idle", 4, [this](std::mt19937_64& random) { return StoreTarget(random); });
        stop = true;
        idler.join();
        slow.join();
        return result;
    }

    // New connections at a steady rate, each with one store, spread over worker threads.
    PhaseResult NewClients() const
    {
        constexpr int Workers = 32;
        std::vector<PhaseResult> perWorker(Workers);
        const double cpuBefore = CpuSeconds(measuredPid);
        const auto started = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        const auto interval = std::chrono::duration<double>(static_cast<double>(Workers) / rate);
        const auto total = static_cast<long>(seconds * rate / Workers);
        std::vector<std::thread> threads;
        for (int w = 0; w < Workers; ++w) {
            threads.emplace_back([&, w] {
                std::mt19937_64 random(static_cast<std::uint64_t>(w) * 104729u + 3u);
                PhaseResult& result = perWorker[static_cast<std::size_t>(w)];
                const auto offset = interval * (static_cast<double>(w) / Workers);
                for (long i = 0; i < total; ++i) {
                    const auto due = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(offset + interval * static_cast<double>(i));
                    std::this_thread::sleep_until(due);
                    const std::string request = "GET " + StoreTarget(random) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
                    const auto begin = std::chrono::steady_clock::now();
                    const int socket = Connect(target);
                    std::string status;
                    const bool ok = socket >= 0 && Exchange(socket, request, &status) && status == "200";
                    if (socket >= 0)
                        ::close(socket);
                    ++result.requests;
                    result.failures += ok ? 0 : 1;
                    // From when it was due, so a client kept waiting by a slow start counts in full.
                    result.latenciesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - std::min(due, begin)).count());
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        PhaseResult sum;
        sum.name = "newclients";
        sum.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        sum.cpuSeconds = CpuSeconds(measuredPid) - cpuBefore;
        for (auto& part : perWorker) {
            sum.requests += part.requests;
            sum.failures += part.failures;
            sum.latenciesMs.insert(sum.latenciesMs.end(), part.latenciesMs.begin(), part.latenciesMs.end());
        }
        std::sort(sum.latenciesMs.begin(), sum.latenciesMs.end());
        return sum;
    }

    // Sixteen heads of a million fields each, sent at once, with the server's resident memory
    // sampled meanwhile; a normal store follows to show the server still answers.
    PhaseResult Flood() const
    {
        std::string flood = "GET /time/ HTTP/1.1\r\n";
        for (int i = 0; i < 1000000; ++i)
            flood += "X-Flood-" + std::to_string(i) + ": x\r\n";
        flood += "\r\n";
        std::atomic<bool> done{false};
        std::atomic<long> peak{ResidentKilobytes(measuredPid)};
        std::thread sampler([&] {
            while (!done) {
                peak = std::max(peak.load(), ResidentKilobytes(measuredPid));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        PhaseResult result;
        result.name = "flood";
        std::atomic<std::size_t> refused{0};
        const auto started = std::chrono::steady_clock::now();
        std::vector<std::thread> flooders;
        for (int i = 0; i < 16; ++i) {
            flooders.emplace_back([&] {
                const int socket = Connect(target);
                if (socket < 0)
                    return;
                // The server refuses after the first 16 KiB; what it answers is read once the
                // flood is sent or the server stopped taking it.
                std::string status;
                for (std::size_t sent = 0; sent < flood.size();) {
                    const ssize_t count = ::send(socket, flood.data() + sent, flood.size() - sent, MSG_NOSIGNAL);
                    if (count <= 0)
                        break;
                    sent += static_cast<std::size_t>(count);
                }
                if (Exchange(socket, "", &status) && status == "431")
                    ++refused;
                ::close(socket);
            });
        }
        for (auto& flooder : flooders)
            flooder.join();
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        done = true;
        sampler.join();
        result.requests = 16;
        result.failures = 16 - refused;
        result.peakKilobytes = peak;
        return result;
    }
};

void Report(const std::vector<PhaseResult>& runs)
{
    const auto summary = [&](auto value, const char* format) {
        std::vector<double> values;
        for (const auto& run : runs)
            values.push_back(value(run));
        std::sort(values.begin(), values.end());
        char text[128];
        if (values.size() == 1)
            std::snprintf(text, sizeof(text), format, values[0]);
        else {
            char low[40], middle[40], high[40];
            std::snprintf(low, sizeof(low), format, values.front());
            std::snprintf(middle, sizeof(middle), format, values[values.size() / 2]);
            std::snprintf(high, sizeof(high), format, values.back());
            std::snprintf(text, sizeof(text), "%s/%s/%s", low, middle, high);
        }
        return std::string(text);
    };
    std::size_t failures = 0;
    for (const auto& run : runs)
        failures += run.failures;
    const PhaseResult& first = runs.front();
    if (first.name == "flood") {
        std::printf("%-10s %zu heads of a million fields refused with 431 of %zu; server memory peak %s MB; %s s\n",
                    first.name.c_str(), runs.size() * 16 - failures, runs.size() * 16,
                    summary([](const PhaseResult& r) { return static_cast<double>(r.peakKilobytes) / 1024.0; }, "%.1f").c_str(),
                    summary([](const PhaseResult& r) { return r.seconds; }, "%.2f").c_str());
        return;
    }
    std::printf("%-10s %s requests/s  p50 %s ms  p99 %s ms  max %s ms  CPU %s us/request  failures %zu%s\n", first.name.c_str(),
                summary([](const PhaseResult& r) { return r.Rate(); }, "%.0f").c_str(),
                summary([](const PhaseResult& r) { return Percentile(r.latenciesMs, 0.50); }, "%.3f").c_str(),
                summary([](const PhaseResult& r) { return Percentile(r.latenciesMs, 0.99); }, "%.3f").c_str(),
                summary([](const PhaseResult& r) { return r.latenciesMs.empty() ? 0.0 : r.latenciesMs.back(); }, "%.1f").c_str(),
                summary([](const PhaseResult& r) { return r.CpuMicroseconds(); }, "%.1f").c_str(), failures,
                runs.size() > 1 ? "  (min/median/max)" : "");
}

template <typename Number>
std::optional<Number> Parse(const std::string& text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "http://host:port/" with a numeric IPv4 host.
std::optional<Target> ParseRoot(const std::string& root)
{
    if (!root.starts_with("http://"))
        return std::nullopt;
    std::string rest = root.substr(7);
    rest = rest.substr(0, rest.find('/'));
    const auto colon = rest.rfind(':');
    Target target;
    target.host = rest.substr(0, colon);
    if (target.host == "localhost")
        target.host = "127.0.0.1";
    in_addr probe{};
    if (inet_pton(AF_INET, target.host.c_str(), &probe) != 1)
        return std::nullopt;
    const auto port = colon == std::string::npos ? std::optional<int>(80) : Parse<int>(rest.substr(colon + 1));
    if (!port || *port < 1 || *port > 65535)
        return std::nullopt;
    target.port = *port;
    return target;
}

} // namespace

int main(int argc, char** argv)
{
    std::string database = "sqlite:/tmp/quorvane-records-load.sqlite";
    bool databaseGiven = false;
    std::optional<Target> remote;
    int port = 0;
    int repeat = 1;
    std::vector<std::string> phases = {"time", "store"};
    Load load;
    load.measuredPid = static_cast<int>(getpid());
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::cout << Usage;
            return 0;
        }
        if (i + 1 >= argc) {
            std::cerr << "quorvane-records-load: " << option << " needs a value (see --help)\n";
            return 2;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (option == "--db") { database = value; databaseGiven = true; }
        else if (option == "--server") ok = (remote = ParseRoot(value)).has_value();
        else if (option == "--port") ok = (port = Parse<int>(value).value_or(-1)) >= 0 && port <= 65535;
        else if (option == "--server-pid") ok = (load.measuredPid = Parse<int>(value).value_or(0)) > 0;
        else if (option == "--players") ok = (load.players = Parse<std::size_t>(value).value_or(0)) > 0;
        else if (option == "--clients") ok = (load.clients = Parse<int>(value).value_or(0)) > 0;
        else if (option == "--client-threads") ok = (load.clientThreads = Parse<int>(value).value_or(0)) > 0 && load.clientThreads <= 64;
        else if (option == "--seconds") ok = (load.seconds = Parse<double>(value).value_or(0)) > 0 && load.seconds <= 600;
        else if (option == "--raise") ok = (load.raise = Parse<double>(value).value_or(-1)) >= 0 && load.raise <= 1;
        else if (option == "--repeat") ok = (repeat = Parse<int>(value).value_or(0)) > 0 && repeat <= 20;
        else if (option == "--idle") ok = (load.idle = Parse<int>(value).value_or(-1)) >= 0;
        else if (option == "--slowloris") ok = (load.slowloris = Parse<int>(value).value_or(-1)) >= 0;
        else if (option == "--rate") ok = (load.rate = Parse<int>(value).value_or(0)) > 0 && load.rate <= 100000;
        else if (option == "--phases") {
            phases.clear();
            std::istringstream list(value);
            for (std::string phase; std::getline(list, phase, ',');) {
                ok = ok && (phase == "time" || phase == "store" || phase == "idle" || phase == "newclients" || phase == "flood");
                phases.push_back(phase);
            }
        } else ok = false;
        if (!ok) {
            std::cerr << "quorvane-records-load: bad " << option << " (see --help)\n";
            return 2;
        }
    }
    if (remote && port != 0) {
        std::cerr << "quorvane-records-load: --port is for the server started here, not with --server\n";
        return 2;
    }
    // The idle phase holds more sockets than the usual limit.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    const char* salt = std::getenv("QUORVANE_SIGNATURE_SALT");
    load.salt = remote && salt && *salt ? salt : LoadSalt;

    // The board's players and their bests, known to the clients so most stores repeat the best.
    std::vector<std::atomic<std::int32_t>> bests(load.players);
    load.bests = &bests;
    {
        std::mt19937_64 random(42);
        for (auto& best : bests)
            best = DrawScore(random);
    }
    if (!remote || databaseGiven) {
        const auto store = RecordsDatabase::Open(database);
        const auto existing = static_cast<std::size_t>(store->Place(Board, 0) - 1);
        if (existing < load.players) {
            std::printf("adding players %zu..%zu to the board\n", existing, load.players - 1);
            const auto started = std::chrono::steady_clock::now();
            constexpr std::size_t Batch = 100000;
            for (std::size_t from = existing; from < load.players; from += Batch) {
                std::vector<RecordSubmission> batch;
                for (std::size_t i = from; i < std::min(load.players, from + Batch); ++i) {
                    const std::string score = std::to_string(bests[i].load());
                    batch.push_back({PlayerId(i), "Player " + std::to_string(i), score, bests[i].load()});
                }
                store->Seed(Board, batch);
            }
            std::printf("added in %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
        // On a board left by an earlier run some stored bests are higher than these; such stores keep
        // the best, as a player's repeated store does.
    }

    std::unique_ptr<RecordsServer> server;
    if (remote) {
        load.target = *remote;
        std::printf("server http://%s:%d/, %zu players, %d clients, %.1f s per phase, %.0f%% of stores raise the best\n",
                    load.target.host.c_str(), load.target.port, load.players, load.clients, load.seconds, load.raise * 100);
    } else {
        RecordsServerConfig config;
        config.database = database;
        config.salt = LoadSalt;
        config.port = port;
        config.addressRequestsPerSecond = 0;
        config.userRequestsPerSecond = 0;
        config.threads = 16;
        config.keepAliveSeconds = 60;
        config.keepAliveMaxRequests = 1000000;
        server = std::make_unique<RecordsServer>(config);
        if (!server->Start()) {
            std::cerr << "quorvane-records-load: " << server->LastError() << "\n";
            return 1;
        }
        load.target.port = server->Port();
        std::printf("server %s, %s, %zu players, %d clients, %.1f s per phase, %.0f%% of stores raise the best\n",
                    server->Root().c_str(), database.starts_with("sqlite:") ? "SQLite" : "PostgreSQL", load.players,
                    load.clients, load.seconds, load.raise * 100);
    }
    if (load.measuredPid != static_cast<int>(getpid()) && CpuSeconds(load.measuredPid) <= 0 && ResidentKilobytes(load.measuredPid) <= 0) {
        std::cerr << "quorvane-records-load: no process " << load.measuredPid << "\n";
        return 2;
    }

    std::size_t failures = 0;
    for (const auto& phase : phases) {
        std::vector<PhaseResult> runs;
        for (int run = 0; run < repeat; ++run) {
            if (phase == "time")
                runs.push_back(load.KeepAlive("time", load.clients, [](std::mt19937_64&) { return std::string("/time/"); }));
            else if (phase == "store")
                runs.push_back(load.KeepAlive("store", load.clients, [&](std::mt19937_64& random) { return load.StoreTarget(random); }));
            else if (phase == "idle")
                runs.push_back(load.IdleAndSlow());
            else if (phase == "newclients")
                runs.push_back(load.NewClients());
            else
                runs.push_back(load.Flood());
            failures += runs.back().failures;
        }
        Report(runs);
    }
    if (server)
        server->Stop();
    return failures == 0 ? 0 : 1;
}
