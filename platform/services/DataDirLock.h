#pragma once
// One game per data directory: an advisory lock on a file beside the store, held for the life of the
// object (and so of the process; the system drops it when the process dies, however it dies). A second
// copy on the same directory finds it held and must leave the store alone: two copies writing one
// store lose each other's updates.

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

class DataDirLock {
public:
    // Takes the lock on "quorvane.lock" in the folder without waiting. Empty when another process
    // holds it or the file cannot be opened; `problem` then says why, for the player.
    [[nodiscard]] static std::optional<DataDirLock> Acquire(const std::filesystem::path& folder, std::string& problem);

    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    ~DataDirLock();

private:
    explicit DataDirLock(int descriptor) : descriptor(descriptor) {}
    int descriptor = -1;
};

} // namespace Engine
