// quorvane-records-load: a bounded load run of the records server on loopback. It fills a board with
// many existing players, starts the server in this process, and has keep-alive clients hammer first the
// bare time endpoint (the ceiling of the HTTP layer) and then store requests of those players.
// See --help.

#include "server/RecordsDatabase.h"
#include "server/RecordsServer.h"
#include "server/RecordsSignature.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* Usage = R"(usage: quorvane-records-load [options]

  --db URL        sqlite:PATH (default sqlite:/tmp/quorvane-records-load.sqlite) or postgresql://...
  --players N     existing players on the board (default 1000000); missing ones are added first
  --clients N     concurrent keep-alive clients (default 64)
  --seconds S     length of each phase (default 5)
  --raise P       share of stores that raise the player's best (default 0.1)
)";

constexpr const char* LoadSalt = "0123456789abcdef0123456789abcdef01234567";
const RecordsBoard Board{"quorvane", "EN"};

struct PhaseResult {
    std::string name;
    double seconds = 0;
    std::size_t requests = 0;
    std::size_t failures = 0;
    std::vector<double> latenciesMs;
};

double Percentile(std::vector<double>& sorted, double fraction)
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

// Runs `clients` threads for `seconds`, each sending the requests `target` makes on one keep-alive connection.
template <typename MakeTarget>
PhaseResult RunPhase(const std::string& name, int port, int clients, double seconds, MakeTarget makeTarget)
{
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::vector<PhaseResult> perClient(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_url_encode(false);
            // Like the game's client, ask for no compression: the answers are small and on loopback
            // the compressor would be what is measured.
            client.set_decompress(false);
            std::mt19937_64 random(static_cast<std::uint64_t>(c) * 7919u + 17u);
            PhaseResult& result = perClient[static_cast<std::size_t>(c)];
            result.latenciesMs.reserve(200000);
            client.Get("/time/"); // connect before the clock starts
            while (!go)
                std::this_thread::yield();
            while (!stop) {
                const std::string target = makeTarget(random);
                const auto started = std::chrono::steady_clock::now();
                const auto answer = client.Get(target.c_str());
                const auto elapsed = std::chrono::steady_clock::now() - started;
                if (stop)
                    break;
                ++result.requests;
                if (!answer || answer->status != 200)
                    ++result.failures;
                result.latenciesMs.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto started = std::chrono::steady_clock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (auto& thread : threads)
        thread.join();

    PhaseResult total;
    total.name = name;
    total.seconds = elapsed;
    for (auto& part : perClient) {
        total.requests += part.requests;
        total.failures += part.failures;
        total.latenciesMs.insert(total.latenciesMs.end(), part.latenciesMs.begin(), part.latenciesMs.end());
    }
    std::sort(total.latenciesMs.begin(), total.latenciesMs.end());
    return total;
}

void Report(PhaseResult& phase)
{
    std::printf("%-6s %9zu requests in %.2f s: %9.0f requests/s  p50 %.3f ms  p99 %.3f ms  max %.3f ms  failures %zu\n",
                phase.name.c_str(), phase.requests, phase.seconds, static_cast<double>(phase.requests) / phase.seconds,
                Percentile(phase.latenciesMs, 0.50), Percentile(phase.latenciesMs, 0.99),
                phase.latenciesMs.empty() ? 0.0 : phase.latenciesMs.back(), phase.failures);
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

} // namespace

int main(int argc, char** argv)
{
    std::string database = "sqlite:/tmp/quorvane-records-load.sqlite";
    std::size_t players = 1000000;
    int clients = 64;
    double seconds = 5;
    double raise = 0.1;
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
        if (option == "--db") database = value;
        else if (option == "--players") ok = (players = Parse<std::size_t>(value).value_or(0)) > 0;
        else if (option == "--clients") ok = (clients = Parse<int>(value).value_or(0)) > 0;
        else if (option == "--seconds") ok = (seconds = Parse<double>(value).value_or(0)) > 0 && seconds <= 600;
        else if (option == "--raise") ok = (raise = Parse<double>(value).value_or(-1)) >= 0 && raise <= 1;
        else ok = false;
        if (!ok) {
            std::cerr << "quorvane-records-load: bad " << option << " (see --help)\n";
            return 2;
        }
    }

    // The board's players and their bests, known to the clients so most stores repeat the best.
    std::vector<std::atomic<std::int32_t>> bests(players);
    {
        std::mt19937_64 random(42);
        for (auto& best : bests)
            best = DrawScore(random);
        const auto store = RecordsDatabase::Open(database);
        const auto existing = static_cast<std::size_t>(store->Place(Board, 0) - 1);
        if (existing < players) {
            std::printf("adding players %zu..%zu to the board\n", existing, players - 1);
            const auto started = std::chrono::steady_clock::now();
            constexpr std::size_t Batch = 100000;
            for (std::size_t from = existing; from < players; from += Batch) {
                std::vector<RecordSubmission> batch;
                for (std::size_t i = from; i < std::min(players, from + Batch); ++i) {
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

    RecordsServerConfig config;
    config.database = database;
    config.salt = LoadSalt;
    config.addressRequestsPerSecond = 0;
    config.userRequestsPerSecond = 0;
    config.threads = clients + 8;
    config.keepAliveMaxRequests = 1000000;
    RecordsServer server(config);
    if (!server.Start()) {
        std::cerr << "quorvane-records-load: " << server.LastError() << "\n";
        return 1;
    }
    std::printf("server %s, %s, %zu players, %d clients, %.1f s per phase, %.0f%% of stores raise the best\n",
                server.Root().c_str(), database.starts_with("sqlite:") ? "SQLite" : "PostgreSQL", players, clients,
                seconds, raise * 100);

    PhaseResult time = RunPhase("time", server.Port(), clients, seconds, [](std::mt19937_64&) { return std::string("/time/"); });
    Report(time);
    PhaseResult store = RunPhase("store", server.Port(), clients, seconds, [&](std::mt19937_64& random) {
        const std::size_t index = std::uniform_int_distribution<std::size_t>(0, players - 1)(random);
        std::int32_t score = bests[index];
        if (std::uniform_real_distribution<double>(0, 1)(random) < raise) {
            score += static_cast<std::int32_t>(random() % 5) + 1;
            bests[index] = score;
        }
        const std::string id = PlayerId(index);
        const std::string text = std::to_string(score);
        return "/wp-content/records/index.php?storerecord=1&userid=" + id + "&username=Player+" + std::to_string(index) +
               "&gamename=quorvane&gametype=EN&hash=" + RecordsSignature::Sign({"quorvane", text, text, id}, LoadSalt) +
               "&record=" + text + "&description=" + text;
    });
    Report(store);
    std::printf("store throughput is %.0f%% of the time endpoint's\n",
                100.0 * (static_cast<double>(store.requests) / store.seconds) / (static_cast<double>(time.requests) / time.seconds));
    server.Stop();
    return store.failures == 0 && time.failures == 0 ? 0 : 1;
}
