/*
 * Ties an flock to the lifetime of an open descriptor. Acquire opens the file, locks it and wraps
 * the descriptor in an object; moving hands the descriptor on and leaves -1 behind, so just one
 * object closes it, and closing releases the lock.
 */
#include "platform/services/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Engine {

std::optional<DataDirLock> DataDirLock::Acquire(const std::filesystem::path& folder, std::string& problem)
{
    const auto file = folder / "quorvane.lock";
    // O_CLOEXEC keeps a program started through exec from inheriting the descriptor and holding
    // the lock on; O_NOFOLLOW refuses a lock file that is a symbolic link.
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        problem = "cannot open the lock file " + file.string() + " (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    int result;
    do
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, since close may overwrite errno before the message is built.
        const int error = errno;
        ::close(descriptor);
        problem = error == EWOULDBLOCK
                    ? "another copy of the game is running on the data directory " + folder.string() +
                          "; only one can use it at a time"
                    : "cannot lock " + file.string() + " (" + std::strerror(error) + ")";
        return std::nullopt;
    }
    return DataDirLock(descriptor);
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept
{
    // Without this test, moving an object onto itself would close its own descriptor and drop the
    // lock.
    if (this != &other) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
}

DataDirLock::~DataDirLock()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace Engine
