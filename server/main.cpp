// quorvane-records-server: the records server as a program. See --help.

#include "base/ParseNumber.h"
#include "server/HttpServer.h"
#include "server/RecordsServer.h"
#include "server/ServerCommandLine.h"
#include "server/ServerSettings.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

namespace {


// Takes the first base that is set and not empty: XDG_DATA_HOME, then HOME, then the working
// directory. An empty variable counts as unset, so XDG_DATA_HOME="" with HOME=/home/a gives
// /home/a/.local/share/quorvane-records-server. In the last case the data's place depends on where
// the program was started.
std::filesystem::path DefaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quorvane-records-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvane-records-server";
    return std::filesystem::current_path() / "quorvane-records-server";
}

// Tries QUORVANE_ASSETS, then, in builds that define it, the installed place beside the program,
// and last the directory fixed at compile time. The variable is taken as it is, without a look at
// the disk.
std::filesystem::path DefaultAssetsDir()
{
    if (const char* assets = std::getenv("QUORVANE_ASSETS"); assets && *assets)
        return assets;
#ifdef QUORVANE_INSTALLED_SERVER_ASSETS
    // The package puts the shipped defaults relative to the program, so an unpacked package works anywhere.
    std::error_code error;
    // The link names the running program's file whatever argv[0] or the working directory say.
    // With the error_code overload a failure doesn't throw but falls through to the compiled-in
    // directory.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = (program.parent_path() / QUORVANE_INSTALLED_SERVER_ASSETS).lexically_normal();
        // The settings file marks a real assets directory; a program run from elsewhere, such as a
        // build tree, goes on to the fallback.
        if (std::filesystem::exists(installed / "settings.json", error))
            return installed;
    }
#endif
    return QUORVANE_ASSETS_DIR;
}

// Returns the exit status, so main can report and leave in one statement. Status 2 marks a failed
// start, 0 a normal stop or --help.
int Fail(const std::string& message)
{
    std::cerr << "quorvane-records-server: " << message << "\n";
    return 2;
}

} // namespace

// Every setting is resolved and checked before the RecordsServer is built, so a bad value ends the
// program before anything is served.
int main(int argc, char** argv)
{
    const ServerCommandLine line = ServerCommandLine::Parse(argc, argv);
    if (line.help) {
        std::cout << ServerCommandLine::Usage();
        return 0;
    }
    if (line.error)
        return Fail(*line.error);
    const std::filesystem::path dataDir = line.dataDir.value_or(DefaultDataDir());
    const std::filesystem::path assetsDir = line.assetsDir.value_or(DefaultAssetsDir());

    // Holds the shipped file alone, so the salt in use can be compared with the development one
    // after the other files are merged into settings.
    ServerSettings shipped;
    shipped.MergeFile(assetsDir / "settings.json", false);
    ServerSettings settings;
    settings.MergeFile(assetsDir / "settings.json", false);
    settings.MergeFile(dataDir / "settings.json", false);
    if (line.settingsFile)
        settings.MergeFile(*line.settingsFile, true);
    for (const auto& warning : settings.Warnings())
        std::cerr << "quorvane-records-server: " << warning << "\n";

    RecordsServerConfig config;
    // The command line wins over the settings, and those over the built-in value. Loopback as the
    // last resort keeps the server reachable from this machine only until an address is
    // configured.
    config.bindAddress = line.bind.value_or(settings.Get("RecordsServerBind").value_or("127.0.0.1"));
    config.database = line.database.value_or(settings.Get("RecordsDatabase").value_or("sqlite:" + (dataDir / "records.sqlite").string()));
    config.salt = settings.Get("SignatureSalt").value_or("");
    config.threads = 16;

    // One row per whole-number setting. The target is written only when a value is given, so it
    // must already hold the default; a row with nullopt has no command line option.
    struct IntegerSetting {
        const char* name;
        std::optional<std::string> commandLine;
        int* target;
        int minimum;
    };
    // Kept in an int of its own so that 70000 is still 70000 when the upper limit is tested below.
    int portNumber = 8765;
    const IntegerSetting integers[] = {
        {"RecordsServerPort", line.port, &portNumber, 0},
        {"RecordsServerThreads", line.threads, &config.threads, 1},
        {"RecordsServerIoThreads", line.ioThreads, &config.ioThreads, 1},
        {"RecordsHeadMilliseconds", std::nullopt, &config.headMilliseconds, 1},
        {"RecordsTopCount", std::nullopt, &config.topCount, 1},
        {"RecordsAddressBurst", std::nullopt, &config.addressBurst, 1},
        {"RecordsUserBurst", std::nullopt, &config.userBurst, 1},
        {"RecordsKeepAliveSeconds", std::nullopt, &config.keepAliveSeconds, 0},
    };
    for (const auto& setting : integers) {
        // The name in an error is the setting's even if the value came from the command line: a
        // thread count of 0 there reports that RecordsServerThreads must be at least 1.
        const auto text = setting.commandLine ? setting.commandLine : settings.Get(setting.name);
        if (!text)
            continue;
        const auto number = Base::ParseNumber<int>(*text);
        if (!number || *number < setting.minimum)
            return Fail(std::string(setting.name) + " must be a whole number of at least " + std::to_string(setting.minimum));
        *setting.target = *number;
    }
    if (portNumber > 65535)
        return Fail("RecordsServerPort must be at most 65535");
    config.port = portNumber;
    // The rates are doubles, read from the settings alone. Zero is accepted, unlike for the burst
    // sizes above, whose minimum is 1.
    for (const auto& [name, target] : {std::pair{"RecordsAddressRequestsPerSecond", &config.addressRequestsPerSecond},
                                       std::pair{"RecordsUserRequestsPerSecond", &config.userRequestsPerSecond}}) {
        const auto text = settings.Get(name);
        if (!text)
            continue;
        const auto number = Base::ParseNumber<double>(*text);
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
    if (line.refuseDevelopmentSalt && config.salt == shipped.FromFiles("SignatureSalt"))
        return Fail("SignatureSalt is still the development value of " + (assetsDir / "settings.json").string() +
                    ", which anyone can read in the source; set the game's own salt (40 hexadecimal digits) in "
                    "the server's settings (the installed service reads /etc/quorvane-records-server/settings.json) "
                    "and start it again");

    // Every idle player holds a connection: allow as many as the system lets this process have.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // A process may raise its soft limit up to the hard one without privileges. If the call
        // fails, the server runs with the limit it had.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Shared by both logs and the stop message, so lines from different threads don't mix. The
    // callbacks hold a reference to it, so it is declared before the server and outlives it.
    std::mutex logMutex;
    if (!line.quiet) {
        // Flushed line by line, so a killed server has logged every request it answered.
        config.accessLog = [&logMutex](std::string_view line) {
            std::lock_guard lock(logMutex);
            std::cout << line << '\n' << std::flush;
        };
    }
    // Set even with the quiet option, which silences only the access log.
    config.errorLog = [&logMutex](std::string_view line) {
        std::lock_guard lock(logMutex);
        std::cerr << line << std::endl;
    };

    // The server's threads inherit this mask, so the signals reach only the sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must come before Start, which may create threads. sigwait also needs the signals blocked: a
    // SIGTERM that arrives during the start stays pending and is picked up there.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    RecordsServer server(config);
    if (!server.Start())
        return Fail(server.LastError());
    // The database URL of PostgreSQL may hold a password, so only its kind is told.
    const std::string shownDatabase = config.database.starts_with("sqlite:") ? config.database : "postgresql";
    std::cout << "Records server: listening on " << server.Root() << " with " << shownDatabase << std::endl;

    int received = 0;
    // The main thread sleeps here for the server's whole working life.
    sigwait(&stopSignals, &received);
    {
        // Requests may still be logged at this point, hence the lock. The block releases it before
        // Stop, since a thread that Stop waits for could itself be waiting to log.
        std::lock_guard lock(logMutex);
        std::cout << "Records server: stopping on " << (received == SIGTERM ? "SIGTERM" : "SIGINT") << std::endl;
    }
    server.Stop();
    std::cout << "Records server: stopped" << std::endl;
    return 0;
}
