#pragma once
// The options every Quorvane program understands.
//   --data-dir DIR      per-user files go here instead of the XDG data directory
//   --assets DIR        read shipped assets from here
//   --headless          run without a window
//   --frames N          stop after N frames (0: run until closed)
//   --screenshot PATH   write the last frame to a PNG (desktop)
//   --steady            each frame of the window is 1/60 s of game time, drawn without waiting (desktop)
//   --autoplay          let the game play itself, game after game
//   --window WxH        open the window at this size (desktop)
//   --verbose           show info lines on the terminal too (the log file always has them)
//   --demo              show the engine's demo scene instead of the game
//   --example           show the framework's example debug screen instead of the game
//   --records           open the records table as soon as the game has loaded

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

struct CommandLine {
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assetsDir;
    bool headless = false;
    long frames = 0;
    std::optional<std::filesystem::path> screenshot;
    bool steady = false;
    bool autoplay = false;
    bool verbose = false;
    std::optional<std::pair<int, int>> windowSize;
    bool demo = false;
    bool example = false;
    bool records = false;
    // --chronicle PAGE: the chronicle opened on that page (reigns, endings or achievements) once loaded.
    std::optional<std::string> chronicle;
    bool help = false;
    std::vector<std::string> errors;

    static CommandLine Parse(int argc, const char* const* argv);
    static const char* Usage();
    // Moves the data and assets directories as asked.
    void Apply() const;
};

} // namespace Engine
