#pragma once
// What the fuzz targets share: a private data directory for the whole run (the targets write the input
// where the game would read it) and a quiet log, so a long run is not slowed by its own output.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/services/Log.h"
#include "platform/services/Paths.h"

namespace FuzzSupport {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// One folder per process, removed at exit; set as the data directory.
inline const std::filesystem::path& DataDir()
{
    struct Folder {
        std::filesystem::path path;
        Folder()
        {
            path = std::filesystem::temp_directory_path() / ("quorvane-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
            Engine::Paths::SetDataDir(path);
        }
        ~Folder()
        {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    };
    static Folder folder;
    return folder.path;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Keeps the log's lines in memory (cleared each input) instead of on stderr.
inline Engine::CapturingLogSink& QuietLog()
{
    static auto* sink = new Engine::CapturingLogSink();
    sink->Clear();
    return *sink;
}

} // namespace FuzzSupport
