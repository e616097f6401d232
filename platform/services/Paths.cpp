#include "platform/services/Paths.h"

#include <cstdlib>
#include <optional>

namespace Engine::Paths {
namespace {

std::optional<std::filesystem::path>& DataOverride()
{
    static std::optional<std::filesystem::path> dir;
    return dir;
}

std::optional<std::filesystem::path>& AssetsOverride()
{
    static std::optional<std::filesystem::path> dir;
    return dir;
}

} // namespace

std::filesystem::path DataDir()
{
    if (DataOverride())
        return *DataOverride();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quorvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvane";
    return std::filesystem::temp_directory_path() / "quorvane";
}

void SetDataDir(const std::filesystem::path& dir) { DataOverride() = dir; }

std::filesystem::path AssetsDir()
{
    if (AssetsOverride())
        return *AssetsOverride();
    if (const char* env = std::getenv("QUORVANE_ASSETS"); env && *env)
        return env;
    return QUORVANE_ASSETS_DIR;
}

void SetAssetsDir(const std::filesystem::path& dir) { AssetsOverride() = dir; }

} // namespace Engine::Paths
