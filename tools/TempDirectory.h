#pragma once
// A fresh directory under the system's temporary folder, removed with everything in it when the
// object goes.

#include <filesystem>
#include <string_view>

class TempDirectory {
public:
    // std::filesystem::filesystem_error when it cannot be made.
    explicit TempDirectory(std::string_view prefix);
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};
