#pragma once
// A fresh data directory for one test, removed afterwards, and the data directory that was set before
// it set again; the process-wide preferences follow it.

#include <filesystem>
#include <random>
#include <string>

#include "platform/services/Paths.h"

namespace TestSupport {

class TempDataDir {
public:
    TempDataDir()
    {
        std::random_device seed;
        path = std::filesystem::temp_directory_path() /
               ("quorvane-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path);
        previous = Engine::Paths::DataDirSetting();
        Engine::Paths::SetDataDir(path);
    }
    ~TempDataDir()
    {
        Engine::Paths::SetDataDir(previous);
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
    std::filesystem::path previous;
};

} // namespace TestSupport
