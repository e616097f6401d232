#pragma once
// The records server's command line (see Usage). Values are kept as given; the program checks them
// with the settings they override, so one rule words a bad --port and a bad RecordsServerPort alike.

#include <filesystem>
#include <optional>
#include <string>

struct ServerCommandLine {
    std::optional<std::string> port, bind, database, threads, ioThreads;
    std::optional<std::filesystem::path> dataDir, assetsDir, settingsFile;
    bool quiet = false;
    bool refuseDevelopmentSalt = false;
    bool help = false;
    // What is wrong with the line, worded for the terminal; the first fault ends the reading.
    std::optional<std::string> error;

    static ServerCommandLine Parse(int argc, const char* const* argv);
    static const char* Usage();
};
