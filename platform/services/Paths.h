#pragma once
// Where the game keeps its per-user files and where it reads its shipped assets.

#include <filesystem>

namespace Engine::Paths {

// $XDG_DATA_HOME/quorvane, else ~/.local/share/quorvane, unless SetDataDir moved it (--data-dir).
std::filesystem::path DataDir();
void SetDataDir(const std::filesystem::path& dir);

// The folder of shipped assets: SetAssetsDir, else $QUORVANE_ASSETS, else the source tree's assets/.
std::filesystem::path AssetsDir();
void SetAssetsDir(const std::filesystem::path& dir);

} // namespace Engine::Paths
