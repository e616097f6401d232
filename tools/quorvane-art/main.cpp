// quorvane-art: paints the game's pictures into assets/sprites (or the given folder).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/services/Paths.h"
#include "tools/GameArt.h"

// The exit status is 0 when the pictures are painted or help is shown, 1 when painting throws and
// 2 for arguments it cannot use.
int main(int argc, char** argv)
{
    std::filesystem::path folder = Engine::Paths::AssetsDir() / "sprites";
    bool icons = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option in last place has no folder to take and falls through to the usage text. A
        // later option replaces an earlier one, mode and folder together.
        if ((argument == "--out" || argument == "--icons") && i + 1 < argc) {
            icons = argument == "--icons";
            folder = argv[++i];
        } else {
            std::fprintf(stderr, "Usage: quorvane-art [--out FOLDER | --icons FOLDER]\nPaints the game's pictures as "
                                 "PNG files (default: the assets folder's sprites/), or with --icons the application "
                                 "icon in every size, as FOLDER/NxN/apps/quorvane.png.\n");
            // Leaves at once, even after a valid option, so nothing has been painted yet.
            return argument == "--help" ? 0 : 2;
        }
    }
    try {
        for (const auto& picture : icons ? GameArt::WriteIcons(folder) : GameArt::WriteAll(folder))
            std::printf("%s  %dx%d\n", (folder / picture.file).string().c_str(), picture.width, picture.height);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvane-art: %s\n", error.what());
        return 1;
    }
    return 0;
}
