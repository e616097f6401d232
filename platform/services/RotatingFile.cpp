/*
 * Keeps an append-only file within a size limit by moving full files to numbered names. Open
 * stores the path and limits, then Reopen sets the descriptor and the starting size. Append
 * compares that size with the limit before it writes and calls Rotate when needed, which closes,
 * renames and reopens. No lock is taken, so threads sharing one object must take turns.
 */
#include "platform/services/RotatingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>

#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace Engine {
namespace {

std::optional<std::uintmax_t> ReadCount(std::string_view setting)
{
    const std::string text = Settings::Get(setting);
    std::uintmax_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "12kb".
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        Log::Warning("Settings: " + std::string(setting) + " is not a whole number of 0 or more; its default is used");
        return std::nullopt;
    }
    return value;
}

} // namespace

FileLimits ReadFileLimits(std::string_view kilobytesSetting, std::string_view filesKeptSetting, FileLimits fallback)
{
    FileLimits limits = fallback;
    // A size whose byte count would overflow keeps the fallback, without a log line.
    if (const auto kilobytes = ReadCount(kilobytesSetting); kilobytes && *kilobytes <= UINTMAX_MAX / 1024)
        limits.maxBytes = *kilobytes * 1024;
    if (const auto kept = ReadCount(filesKeptSetting); kept && *kept <= 100)
        limits.keepFiles = static_cast<int>(*kept);
    return limits;
}

bool RotatingFile::Open(const std::filesystem::path& file, FileLimits fileLimits)
{
    Close();
    path = file;
    limits = fileLimits;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    return Reopen();
}

bool RotatingFile::Reopen()
{
    descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    struct stat facts {};
    // Asked of the open descriptor, not the path, so the answer is about the very file that will
    // be written.
    if (::fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        Close();
        return false;
    }
    size = static_cast<std::uintmax_t>(facts.st_size);
    return true;
}

void RotatingFile::Close()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

void RotatingFile::Rotate()
{
    Close();
    std::error_code error;
    const auto numbered = [&](int n) { return std::filesystem::path(path.string() + "." + std::to_string(n)); };
    const int keep = std::max(limits.keepFiles, 0);
    if (keep == 0) {
        std::filesystem::remove(path, error);
    } else {
        std::filesystem::remove(numbered(keep), error);
        // Starts at the oldest so that no rename overwrites a file still to be moved: with keep 3,
        // .2 becomes .3, then .1 becomes .2.
        for (int n = keep - 1; n >= 1; --n)
            std::filesystem::rename(numbered(n), numbered(n + 1), error);
        std::filesystem::rename(path, numbered(1), error);
    }
    (void)Reopen();
}

bool RotatingFile::Append(std::string_view text)
{
    // An empty file takes even a text longer than the limit, since rotating it would gain no room.
    if (IsOpen() && limits.maxBytes > 0 && size > 0 && size + text.size() > limits.maxBytes)
        Rotate();
    if (!IsOpen())
        return false;
    std::size_t written = 0;
    // write may accept only part of the text, so the loop goes on from the first unwritten byte.
    while (written < text.size()) {
        const auto result = ::write(descriptor, text.data() + written, text.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += static_cast<std::size_t>(result);
    }
    size += written;
    return true;
}

} // namespace Engine
