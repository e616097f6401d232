/*
 * Finds a text asset by name and returns its bytes. The name is checked before it becomes part of
 * a path, then each extension is tried in turn under the resources folder. A refused name, a
 * missing file and an unreadable one each leave a log line and give nullopt.
 */
#include "platform/text/TextResources.h"

#include "platform/services/Log.h"
#include "platform/services/Paths.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Engine {
namespace {

// The order is the precedence when several files share a name.
constexpr std::string_view Extensions[] = {".json", ".txt", ".xml", ".bytes"};

// Names come from code and content alike; none may reach outside the resources folder.
bool IsPlainRelativeName(std::string_view name)
{
    // Two dots are refused anywhere, so "a..b" fails as well as "../a".
    return !name.empty() && name.find('\0') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           !std::filesystem::path(name).is_absolute();
}

} // namespace

std::optional<std::string> TextResources::Load(std::string_view name)
{
    if (!IsPlainRelativeName(name)) {
        // The name may hold a NUL; log only what precedes it.
        Log::Warning("TextResources: refused the resource name \"" + std::string(name.substr(0, name.find('\0'))) +
                     "\": it must be a plain relative name");
        return std::nullopt;
    }
    const auto folder = Paths::AssetsDir() / "resources";
    for (auto extension : Extensions) {
        auto file = folder / std::string(name);
        // Appending keeps dots in the name: "a.b" looks for "a.b.json".
        file += extension;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        std::ifstream stream(file, std::ios::binary);
        std::string text;
        if (stream)
            text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        // A file that exists but does not open ends the search; a later extension does not stand
        // in for it.
        if (!stream) {
            Log::Error("TextResources: cannot read " + file.string());
            return std::nullopt;
        }
        return text;
    }
    Log::Warning("TextResources: no text resource named \"" + std::string(name) + "\" in " + folder.string());
    return std::nullopt;
}

} // namespace Engine
