#include "server/ServerCommandLine.h"

#include <string_view>

#include "base/OptionScanner.h"

namespace {

constexpr const char* UsageText = R"(usage: quorvane-records-server [options]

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

} // namespace

ServerCommandLine ServerCommandLine::Parse(int argc, const char* const* argv)
{
    ServerCommandLine line;
    const auto text = [](std::optional<std::string>& field) {
        return [&field](std::string_view value) { field = std::string(value); };
    };
    const auto path = [](std::optional<std::filesystem::path>& field) {
        return [&field](std::string_view value) { field = std::filesystem::path(value); };
    };
    Base::OptionScanner options;
    options.Flag({"--help", "-h"}, [&] { line.help = true; })
        .Flag({"--quiet"}, [&] { line.quiet = true; })
        .Flag({"--refuse-development-salt"}, [&] { line.refuseDevelopmentSalt = true; })
        .Value("--port", text(line.port))
        .Value("--bind", text(line.bind))
        .Value("--db", text(line.database))
        .Value("--threads", text(line.threads))
        .Value("--io-threads", text(line.ioThreads))
        .Value("--data-dir", path(line.dataDir))
        .Value("--assets", path(line.assetsDir))
        .Value("--settings", path(line.settingsFile));
    // Read in order up to the first fault: a --help before it still shows the help.
    options.Scan(argc, argv, [&](const Base::OptionScanner::Problem& problem) {
        line.error = problem.kind == Base::OptionScanner::Problem::Kind::MissingValue
                         ? problem.option + " needs a value"
                         : "unknown option " + problem.option + " (see --help)";
        return false;
    });
    return line;
}

const char* ServerCommandLine::Usage() { return UsageText; }
