/*
 * Works out the data folder and the assets folder afresh on each call, trying sources in a fixed
 * order and returning at the first that answers. A process-wide override for each folder comes
 * before the environment. The data folder then falls back to the user database and may end up
 * empty, while the assets folder ends at a compiled-in path. Choosing the data folder touches
 * nothing on disk; PrepareDataDir creates and checks whatever DataDir picks, so an override has to
 * be set before it runs.
 */
#include "platform/services/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/services/ProcessState.h"

namespace Engine::Paths {
namespace {

std::optional<std::filesystem::path>& DataOverride()
{
    static std::optional<std::filesystem::path> dir;
    // Registered once, on the first call. The callback needs no capture because dir is static.
    static const ProcessState::Registration registration{"Paths data folder", [] { dir.reset(); }};
    return dir;
}

std::optional<std::filesystem::path>& AssetsOverride()
{
    static std::optional<std::filesystem::path> dir;
    static const ProcessState::Registration registration{"Paths assets folder", [] { dir.reset(); }};
    return dir;
}

std::optional<std::filesystem::path> AccountHome()
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // An account without an entry gives a zero result with a null found, so both are tested. An
    // entry too long for the buffer is an error result and counts as no home.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return std::nullopt;
    // The string lies in buffer, so it is copied into the path before buffer goes away.
    return std::filesystem::path(found->pw_dir);
}

// Looked up once: the program does not move while it runs, and the assets folder is asked for often.
const std::filesystem::path& InstalledAssetsDir()
{
    static const std::filesystem::path dir = [] {
#ifdef QUORVANE_INSTALLED_ASSETS
        const auto program = ProgramDir();
        std::error_code error;
        if (!program.empty()) {
            // For example, /usr/games joined with ../share/games/quorvane normalizes to
            // /usr/share/games/quorvane.
            const auto candidate = (program / QUORVANE_INSTALLED_ASSETS).lexically_normal();
            if (std::filesystem::is_directory(candidate / "resources", error))
                return candidate;
        }
#endif
        return std::filesystem::path();
    }();
    return dir;
}

} // namespace

std::filesystem::path ProgramDir()
{
    std::error_code error;
    const auto binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return binary.parent_path();
}

std::filesystem::path DataDir()
{
    if (DataOverride())
        return *DataOverride();
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored, not taken from the current folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "quorvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvane";
    if (const auto home = AccountHome())
        return *home / ".local" / "share" / "quorvane";
    return {};
}

std::optional<std::string> PrepareDataDir()
{
    const auto dir = DataDir();
    if (dir.empty())
        return std::string("no folder for the player's files: neither XDG_DATA_HOME nor HOME is set and the account "
                           "has no home folder; set one of them or give --data-dir DIR");
    // Each missing folder is made 0700; existing ones are left as they are.
    std::filesystem::path partial;
    // For /home/u/.local/share/quorvane this tries /, /home, /home/u and so on down. EEXIST also
    // covers a plain file or a link, so the last folder is examined below.
    for (const auto& part : dir) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + partial.string() + ": " + std::strerror(errno);
    }
    struct stat facts {};
    // lstat describes a link itself, where stat would describe its target and hide it from the
    // next check.
    if (::lstat(dir.c_str(), &facts) != 0)
        return "cannot read " + dir.string() + ": " + std::strerror(errno);
    if (S_ISLNK(facts.st_mode))
        return dir.string() + " is a symbolic link; give --data-dir the folder itself";
    if (!S_ISDIR(facts.st_mode))
        return dir.string() + " is not a folder";
    if (facts.st_uid != ::geteuid())
        return dir.string() + " belongs to another user";
    return std::nullopt;
}

void SetDataDir(const std::filesystem::path& dir)
{
    // A stored empty path would still count as an override and win in DataDir, so the override is
    // removed instead.
    if (dir.empty())
        DataOverride().reset();
    else
        DataOverride() = dir;
}

std::filesystem::path DataDirSetting() { return DataOverride().value_or(std::filesystem::path()); }

std::filesystem::path AssetsDir()
{
    if (AssetsOverride())
        return *AssetsOverride();
    if (const char* env = std::getenv("QUORVANE_ASSETS"); env && *env)
        return env;
    if (const auto& installed = InstalledAssetsDir(); !installed.empty())
        return installed;
    return QUORVANE_ASSETS_DIR;
}

void SetAssetsDir(const std::filesystem::path& dir) { AssetsOverride() = dir; }

} // namespace Engine::Paths
