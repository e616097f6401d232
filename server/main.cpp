// quorvane-records-server: the records server as a program. See --help.

#include "server/RecordsServer.h"
#include "server/ServerSettings.h"

#include "server/HttpServer.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

namespace {

constexpr const char* Usage = R"(usage: quorvane-records-server [options]

Serves the game's records protocol and the public page {root}/records/.

  --port N          port to listen on (setting RecordsServerPort, default 8765; 0 = any free port)
  --bind ADDRESS    address to listen on (setting RecordsServerBind, default 127.0.0.1)
  --db URL          sqlite:PATH or postgresql://user:password@host:port/database
                    (setting RecordsDatabase, default sqlite:DATA_DIR/records.sqlite)
  --data-dir DIR    the server's folder (default $XDG_DATA_HOME/quorvane-records-server)
  --assets DIR      the game's assets folder whose settings.json holds the shared defaults
  --settings FILE   one more settings file, read after the others
  --threads N       database worker threads (setting RecordsServerThreads, default 16)
  --io-threads N    threads reading and writing connections (setting RecordsServerIoThreads,
                    default up to 4 by the machine's cores)
  --refuse-development-salt
                    do not start when SignatureSalt is still the development value of the
                    assets folder's settings.json (the installed service runs with it)
  --quiet           no access log
  --help            this text

Settings: SignatureSalt (must equal the game's), RecordsTopCount, RecordsAddressRequestsPerSecond,
RecordsAddressBurst, RecordsUserRequestsPerSecond, RecordsUserBurst, RecordsKeepAliveSeconds,
RecordsHeadMilliseconds, RecordsTrustedProxies (addresses or networks of load balancers whose
X-Forwarded-For names the client, e.g. "10.0.0.5, 10.1.0.0/16"); each can be overridden by the
environment, e.g. QUORVANE_SIGNATURE_SALT. SIGTERM or SIGINT stops the server after the requests in
flight; it then exits 0.
)";

std::filesystem::path DefaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quorvane-records-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvane-records-server";
    return std::filesystem::current_path() / "quorvane-records-server";
}

std::filesystem::path DefaultAssetsDir()
{
    if (const char* assets = std::getenv("QUORVANE_ASSETS"); assets && *assets)
        return assets;
#ifdef QUORVANE_INSTALLED_SERVER_ASSETS
    // The package puts the shipped defaults relative to the program, so an unpacked package works anywhere.
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = (program.parent_path() / QUORVANE_INSTALLED_SERVER_ASSETS).lexically_normal();
        if (std::filesystem::exists(installed / "settings.json", error))
            return installed;
    }
#endif
    return QUORVANE_ASSETS_DIR;
}

template <typename Number>
std::optional<Number> ParseNumber(const std::string& text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int Fail(const std::string& message)
{
    std::cerr << "quorvane-records-server: " << message << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> port, bind, database, threads, ioThreads, settingsFile;
    std::filesystem::path dataDir = DefaultDataDir();
    std::filesystem::path assetsDir = DefaultAssetsDir();
    bool quiet = false;
    bool refuseDevelopmentSalt = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> given;
        if (option == "--help" || option == "-h") {
            std::cout << Usage;
            return 0;
        } else if (option == "--quiet") {
            quiet = true;
            continue;
        } else if (option == "--refuse-development-salt") {
            refuseDevelopmentSalt = true;
            continue;
        } else if (option == "--port" || option == "--bind" || option == "--db" || option == "--data-dir" ||
                   option == "--assets" || option == "--settings" || option == "--threads" || option == "--io-threads") {
            given = value();
            if (!given)
                return Fail(option + " needs a value");
        } else {
            return Fail("unknown option " + option + " (see --help)");
        }
        if (option == "--port") port = given;
        else if (option == "--bind") bind = given;
        else if (option == "--db") database = given;
        else if (option == "--data-dir") dataDir = *given;
        else if (option == "--assets") assetsDir = *given;
        else if (option == "--settings") settingsFile = given;
        else if (option == "--threads") threads = given;
        else if (option == "--io-threads") ioThreads = given;
    }

    ServerSettings shipped;
    shipped.MergeFile(assetsDir / "settings.json", false);
    ServerSettings settings;
    settings.MergeFile(assetsDir / "settings.json", false);
    settings.MergeFile(dataDir / "settings.json", false);
    if (settingsFile)
        settings.MergeFile(*settingsFile, true);
    for (const auto& warning : settings.Warnings())
        std::cerr << "quorvane-records-server: " << warning << "\n";

    RecordsServerConfig config;
    config.bindAddress = bind.value_or(settings.Get("RecordsServerBind").value_or("127.0.0.1"));
    config.database = database.value_or(settings.Get("RecordsDatabase").value_or("sqlite:" + (dataDir / "records.sqlite").string()));
    config.salt = settings.Get("SignatureSalt").value_or("");
    config.threads = 16;

    struct IntegerSetting {
        const char* name;
        std::optional<std::string> commandLine;
        int* target;
        int minimum;
    };
    int portNumber = 8765;
    const IntegerSetting integers[] = {
        {"RecordsServerPort", port, &portNumber, 0},
        {"RecordsServerThreads", threads, &config.threads, 1},
        {"RecordsServerIoThreads", ioThreads, &config.ioThreads, 1},
        {"RecordsHeadMilliseconds", std::nullopt, &config.headMilliseconds, 1},
        {"RecordsTopCount", std::nullopt, &config.topCount, 1},
        {"RecordsAddressBurst", std::nullopt, &config.addressBurst, 1},
        {"RecordsUserBurst", std::nullopt, &config.userBurst, 1},
        {"RecordsKeepAliveSeconds", std::nullopt, &config.keepAliveSeconds, 0},
    };
    for (const auto& setting : integers) {
        const auto text = setting.commandLine ? setting.commandLine : settings.Get(setting.name);
        if (!text)
            continue;
        const auto number = ParseNumber<int>(*text);
        if (!number || *number < setting.minimum)
            return Fail(std::string(setting.name) + " must be a whole number of at least " + std::to_string(setting.minimum));
        *setting.target = *number;
    }
    if (portNumber > 65535)
        return Fail("RecordsServerPort must be at most 65535");
    config.port = portNumber;
    for (const auto& [name, target] : {std::pair{"RecordsAddressRequestsPerSecond", &config.addressRequestsPerSecond},
                                       std::pair{"RecordsUserRequestsPerSecond", &config.userRequestsPerSecond}}) {
        const auto text = settings.Get(name);
        if (!text)
            continue;
        const auto number = ParseNumber<double>(*text);
        if (!number || *number < 0.0)
            return Fail(std::string(name) + " must be a number of at least 0");
        *target = *number;
    }
    if (const auto proxies = settings.Get("RecordsTrustedProxies")) {
        std::string error;
        const auto list = HttpServer::ParseProxyList(*proxies, error);
        if (!list)
            return Fail("RecordsTrustedProxies: " + error);
        config.trustedProxies = *list;
    }
    if (config.salt.empty())
        return Fail("no SignatureSalt setting: put it in a settings file or QUORVANE_SIGNATURE_SALT");
    // Anyone with the source can sign records under the development salt, so a public server needs its own.
    if (refuseDevelopmentSalt && config.salt == shipped.FromFiles("SignatureSalt"))
        return Fail("SignatureSalt is still the development value of " + (assetsDir / "settings.json").string() +
                    ", which anyone can read in the source; set the game's own salt (40 hexadecimal digits) in "
                    "the server's settings (the installed service reads /etc/quorvane-records-server/settings.json) "
                    "and start it again");

    // Every idle player holds a connection: allow as many as the system lets this process have.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    std::mutex logMutex;
    if (!quiet) {
        // Flushed line by line, so a killed server has logged every request it answered.
        config.accessLog = [&logMutex](std::string_view line) {
            std::lock_guard lock(logMutex);
            std::cout << line << '\n' << std::flush;
        };
    }
    config.errorLog = [&logMutex](std::string_view line) {
        std::lock_guard lock(logMutex);
        std::cerr << line << std::endl;
    };

    // The server's threads inherit this mask, so the signals reach only the sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    RecordsServer server(config);
    if (!server.Start())
        return Fail(server.LastError());
    // The database URL of PostgreSQL may hold a password, so only its kind is told.
    const std::string shownDatabase = config.database.starts_with("sqlite:") ? config.database : "postgresql";
    std::cout << "Records server: listening on " << server.Root() << " with " << shownDatabase << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    {
        std::lock_guard lock(logMutex);
        std::cout << "Records server: stopping on " << (received == SIGTERM ? "SIGTERM" : "SIGINT") << std::endl;
    }
    server.Stop();
    std::cout << "Records server: stopped" << std::endl;
    return 0;
}
