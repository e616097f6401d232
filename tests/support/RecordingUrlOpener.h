#pragma once
// Points the URL opener at a script that appends each address it is given to a file, so tests see
// what the game opened without starting a browser. The opener runs on its own; Opened waits for it.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ScopedEnvironment.h"

namespace TestSupport {

class RecordingUrlOpener {
public:
    explicit RecordingUrlOpener(const std::filesystem::path& folder)
        : script(folder / "url-opener"), record(folder / "opened-urls")
    {
        std::ofstream stream(script);
        stream << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
        stream.close();
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        environment.Set("QUORVANE_URL_OPENER", script.c_str());
    }

    // The addresses opened so far, once at least `count` have arrived (or after a generous wait).
    std::vector<std::string> Opened(std::size_t count = 0) const
    {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 3000; ++attempt) {
            lines = Read();
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }

private:
    std::vector<std::string> Read() const
    {
        std::ifstream stream(record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path script;
    std::filesystem::path record;
    ScopedEnvironment environment;
};

} // namespace TestSupport
