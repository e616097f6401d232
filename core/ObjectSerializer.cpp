/*
 * Does the file access, the XML depth check and the error reporting that ObjectSerializer's
 * templates share. File failures leave as filesystem_error built from errno, so each function
 * clears errno just before it opens a stream. Bad content leaves as invalid_argument, with the
 * source named in the message.
 */
#include "core/ObjectSerializer.h"

#include "platform/base/Object.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace CORE::detail {

namespace {

constexpr int MaxXmlNesting = 512;

std::filesystem::filesystem_error FileError(const char* what, const std::filesystem::path& path)
{
    // Streams need not set errno when they fail; EIO then stands in, so the exception never
    // carries code 0, which means success.
    const int code = errno != 0 ? errno : EIO;
    return std::filesystem::filesystem_error(std::string("ObjectSerializer: ") + what, path,
                                             std::error_code(code, std::generic_category()));
}

} // namespace

std::string FullTypeName(const std::type_info& type)
{
    return Engine::FullTypeName(type);
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    errno = 0;
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw FileError("cannot open the file", path);
    try {
        std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        if (!stream.bad())
            return bytes;
    } catch (const std::ios_base::failure&) {
        // A directory opens as a file and fails on the first read.
    }
    // Reached when the stream went bad or the read threw, so a partial text is never returned.
    throw FileError("cannot read the file", path);
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes)
{
    errno = 0;
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    if (!stream)
        throw FileError("cannot create the file", path);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write error that shows up only then is still caught
    // by the check below.
    stream.close();
    if (!stream)
        throw FileError("cannot write the file", path);
}

void CreateFileIfMissing(const std::filesystem::path& path)
{
    // A failed lookup counts as missing here; the open below then succeeds or reports the error.
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return;
    errno = 0;
    // Append mode leaves the content alone if the file has appeared since the check.
    std::ofstream stream(path, std::ios::binary | std::ios::app);
    if (!stream)
        throw FileError("cannot create the file", path);
}

void CheckXmlNesting(std::string_view xml, const std::string& source)
{
    // A rough count is enough: an opening tag goes one level down, a closing or self-closing one up.
    int depth = 0;
    // Stopping one short keeps xml[i + 1] in range. For <a><b/></a> the depth runs 1, 2, 1, 0;
    // level 513 throws.
    for (std::size_t i = 0; i + 1 < xml.size(); ++i) {
        if (xml[i] == '<') {
            const char next = xml[i + 1];
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!' && ++depth > MaxXmlNesting)
                ThrowMalformed(source, "elements nested deeper than " + std::to_string(MaxXmlNesting) + " levels");
        } else if (xml[i] == '/' && xml[i + 1] == '>') {
            --depth;
        }
    }
}

void ThrowMalformed(const std::string& source, std::string_view what)
{
    throw std::invalid_argument("ObjectSerializer: " + source + " is malformed: " + std::string(what));
}

void ThrowWrongType(const std::string& source, const std::string& found, const std::string& wanted)
{
    throw std::invalid_argument("ObjectSerializer: " + source + " holds a " + found + ", not a " + wanted);
}

} // namespace CORE::detail
