/*
 * Replaces a file by filling a sibling whose name adds ".tmp" and renaming it over the target.
 * Write makes the folder, fills that sibling and hands it to Publish, which syncs it, renames it
 * and then syncs the folder. A step that fails up to and including the rename returns the system's
 * error text; nullopt means the target has the new contents.
 */
#include "platform/services/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Engine::AtomicFile {
namespace {

// The code is passed by value, so the unlink may change errno without altering the reported
// reason.
std::optional<std::string> Failed(int code, const std::filesystem::path& leftover)
{
    ::unlink(leftover.c_str());
    return std::string(std::strerror(code));
}

void SyncFolderOf(const std::filesystem::path& file)
{
    // A folder that cannot be synced still holds the new name; only its durability is less sure.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

std::optional<std::string> Write(const std::filesystem::path& file, std::string_view contents)
{
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return error.message();
    auto temporary = file;
    temporary += ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return std::string(std::strerror(errno));
    // A write may take only part of the data: if 4096 of 10000 bytes go out, the next pass offers
    // the other 5904. EINTR repeats the same piece.
    while (!contents.empty()) {
        const auto written = ::write(descriptor, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(descriptor);
            return Failed(code, temporary);
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(descriptor) != 0)
        return Failed(errno, temporary);
    return Publish(temporary, file);
}

std::optional<std::string> Publish(const std::filesystem::path& finished, const std::filesystem::path& file)
{
    // fsync acts on the file, not on the descriptor that wrote it, so a fresh read-only one will
    // do.
    const int descriptor = ::open(finished.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return Failed(errno, finished);
    if (::fsync(descriptor) != 0) {
        // Kept before close, which may overwrite errno.
        const int code = errno;
        ::close(descriptor);
        return Failed(code, finished);
    }
    ::close(descriptor);
    if (::rename(finished.c_str(), file.c_str()) != 0)
        return Failed(errno, finished);
    SyncFolderOf(file);
    return std::nullopt;
}

} // namespace Engine::AtomicFile
