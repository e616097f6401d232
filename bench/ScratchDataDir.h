/*
 * Points the process-wide data directory at a randomly named temporary folder, and resets
 * preferences and world at both ends of the object's life.
 */
#pragma once
// A fresh data directory for one benchmark, with a clean world and preference store; removed afterwards.

#include <filesystem>
#include <random>
#include <string>

#include "platform/services/Paths.h"
#include "platform/services/Preferences.h"
#include "platform/objects/World.h"

class ScratchDataDir {
public:
    ScratchDataDir()
    {
        path = std::filesystem::temp_directory_path() / ("quorvane-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
        Engine::Paths::SetDataDir(path);
        Engine::Preferences::ResetDefault();
        Engine::World::Reset();
    }
    ~ScratchDataDir()
    {
        Engine::World::Reset();
        Engine::Preferences::ResetDefault();
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor, which would end the program.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    // A copy's destructor would delete the folder while the other object still uses it.
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};
