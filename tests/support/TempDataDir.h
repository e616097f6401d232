/*
 * The constructor creates a randomly named folder under the system's temporary directory and
 * points the process's data path at it; the destructor deletes the folder and leaves the path
 * setting as it is.
 */
#pragma once
// A fresh data directory for one test, removed afterwards; the process-wide preferences follow it.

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
        Engine::Paths::SetDataDir(path);
    }
    ~TempDataDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would terminate the test process.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

} // namespace TestSupport
