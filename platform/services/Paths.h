#pragma once
// Where the game keeps its per-user files and where it reads its shipped assets.

#include <filesystem>
#include <optional>
#include <string>

namespace Engine::Paths {

// $XDG_DATA_HOME/quorvane (when it is an absolute path; a relative one is ignored, as the XDG base
// directory rule says), else $HOME/.local/share/quorvane, else the same under the account's home
// folder from the user database, unless SetDataDir moved it (--data-dir). Empty when no home folder is
// known: the game refuses to start rather than keep a player's files where other users can reach them.
std::filesystem::path DataDir();
// Creates the data directory (what it creates is private to the user) and checks that it is a directory
// the user owns, not a symbolic link. The reason it cannot be used, or nothing.
std::optional<std::string> PrepareDataDir();
// An empty path goes back to the default.
void SetDataDir(const std::filesystem::path& dir);
// What SetDataDir set; empty while the default applies.
std::filesystem::path DataDirSetting();

// The folder of shipped assets: SetAssetsDir, else $QUORVANE_ASSETS, else the installed game's assets
// folder where the package puts it relative to the binary (/usr/games -> /usr/share/games/quorvane, so an
// unpacked package works anywhere), else the source tree's assets/.
std::filesystem::path AssetsDir();
void SetAssetsDir(const std::filesystem::path& dir);

// The folder of the running program, as /proc/self/exe names it; empty where that cannot be read.
std::filesystem::path ProgramDir();

} // namespace Engine::Paths
