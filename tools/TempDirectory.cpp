/*
 * Makes a uniquely named directory with mkdtemp on construction and deletes its tree on
 * destruction.
 */
#include "tools/TempDirectory.h"

#include <cerrno>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <vector>

TempDirectory::TempDirectory(std::string_view prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp fills in the X's in place, so it needs a writable, null-terminated copy.
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::filesystem::filesystem_error("cannot make a temporary directory", pattern,
                                                std::error_code(errno, std::generic_category()));
    path = buffer.data();
}

TempDirectory::~TempDirectory()
{
    // With an error_code, a failed removal does not throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
