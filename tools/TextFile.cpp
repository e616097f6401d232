/*
 * Copies the stream's buffer whole into a string, in binary mode so line ends stay untouched.
 */
#include "tools/TextFile.h"

#include <fstream>
#include <sstream>

std::optional<std::string> TextFile::Read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
