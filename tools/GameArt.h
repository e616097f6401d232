#pragma once
// The game's pictures, painted in code so they can be made again: the indicator icons (from the
// system's colour emoji font) and their grey variants, the question card, buttons, difficulty star,
// dialog panel, records row, input field, pause button, indicator fill, the splash screen, the cast's
// portraits (CastPortraits) and a picture for each ending (endings/ID.png).

#include <filesystem>
#include <string>
#include <vector>

class GameArt {
public:
    struct Written {
        std::string file;
        int width = 0;
        int height = 0;
    };

    // Writes every picture into `folder` (created when missing). Throws std::runtime_error naming the
    // picture and the reason when a font is missing or a file cannot be written.
    static std::vector<Written> WriteAll(const std::filesystem::path& folder);

    // The application's icon for the desktop's menus, painted at each size rather than scaled, so the
    // small ones stay sharp: `folder`/NxN/apps/quorvane.png, the hicolor theme's layout. Needs no font.
    static std::vector<Written> WriteIcons(const std::filesystem::path& folder);
    static constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
};
