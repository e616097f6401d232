#pragma once
// An append-only text file that the user alone may read, opened without following a symbolic link, and
// rotated when it grows past a size: file -> file.1 -> ... -> file.<keepFiles>, the oldest dropped. The
// log and the analytics journals are such files.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace Engine {

struct FileLimits {
    std::uintmax_t maxBytes = 1024 * 1024; // 0: no limit
    int keepFiles = 3;
};

// Limits from two settings: the size in kilobytes and the number of older files kept. A value that is
// not a whole number of 0 or more is logged and the fallback's stands.
FileLimits ReadFileLimits(std::string_view kilobytesSetting, std::string_view filesKeptSetting, FileLimits fallback = {});

class RotatingFile {
public:
    RotatingFile() = default;
    ~RotatingFile() { Close(); }
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Creates the file's folders as needed. False when it cannot be opened (a link or not a file among them).
    [[nodiscard]] bool Open(const std::filesystem::path& file, FileLimits limits);
    void Close();
    bool IsOpen() const { return descriptor >= 0; }
    const std::filesystem::path& Path() const { return path; }

    // Writes the text whole, rotating first when it would pass the limit. False when the write failed.
    bool Append(std::string_view text);

private:
    bool Reopen();
    void Rotate();

    int descriptor = -1;
    std::filesystem::path path;
    FileLimits limits;
    std::uintmax_t size = 0;
};

} // namespace Engine
