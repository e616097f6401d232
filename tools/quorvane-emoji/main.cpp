// quorvane-emoji: bakes the records rows' emoji atlas and emoji table from the installed colour emoji
// font into the assets folder (or the given one).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/services/Paths.h"
#include "tools/EmojiAtlas.h"

int main(int argc, char** argv)
{
    std::filesystem::path folder = Engine::Paths::AssetsDir();
    // Stays 0 unless --cell is given, and WriteAll gets that 0 as the request for the largest
    // cells the atlas allows.
    int cellSize = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option without its value falls through to the usage text, like an unknown one. So
        // does --help, which differs only in its exit status of 0.
        if (argument == "--out" && i + 1 < argc) {
            folder = argv[++i];
        } else if (argument == "--cell" && i + 1 < argc) {
            cellSize = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "Usage: quorvane-emoji [--out ASSETS_FOLDER] [--cell PIXELS]\n"
                                 "Bakes %s and %s from the Noto Color Emoji font, with cells as large as an\n"
                                 "atlas of %d pixels allows unless --cell is given.\n",
                         EmojiAtlas::AtlasFile, EmojiAtlas::TableFile, EmojiAtlas::MaxAtlasSide);
            return argument == "--help" ? 0 : 2;
        }
    }
    // A failed bake arrives here as an exception and becomes exit status 1, apart from the 2 of a
    // bad call.
    try {
        const auto written = EmojiAtlas::WriteAll(folder, cellSize);
        // Prints the paths WriteAll returns, the atlas with its size first and the table on a line
        // of its own.
        std::printf("%s  %dx%d, %zu emoji\n%s\n", written.atlas.string().c_str(), written.width, written.height,
                    written.count, written.table.string().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvane-emoji: %s\n", error.what());
        return 1;
    }
    return 0;
}
