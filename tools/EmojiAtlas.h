#pragma once
// Bakes the records rows' emoji atlas from the system's colour emoji font: one picture with a cell per
// emoji and the emoji table text that maps each emoji's code points to its cell's UV rectangle.
//
// The rows match names against the table by up to four UTF-16 units, so the atlas holds every emoji
// the font draws as one glyph from at most two code points: single emoji, a text-style symbol with
// the emoji variation selector, keycaps, flags (two regional indicators) and skin-tone variants.
// Entries are sorted by code points and cells filled row by row, so the same font gives the same files.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/ArtRaster.h"

class EmojiAtlas {
public:
    struct Baked {
        ArtRaster atlas{1, 1};
        std::string table;                       // lines "1f1e9-1f1ea x y width height"
        std::vector<std::u32string> sequences;   // in table order
        int cellSize = 0;
    };
    struct Written {
        std::filesystem::path atlas;
        std::filesystem::path table;
        int width = 0;
        int height = 0;
        std::size_t count = 0;
    };

    // The atlas stays within this on both sides: the largest texture SDL's software renderer is given
    // unhalved. The cells are as large as that allows (a cell size of 0), about the size a row's emoji
    // is drawn in the default window.
    static constexpr int MaxAtlasSide = 1024;
    static constexpr const char* AtlasFile = "sprites/emoji_atlas.png";
    static constexpr const char* TableFile = "resources/emoji_table.txt";

    // The installed "Noto Color Emoji" font; throws std::runtime_error when none is installed.
    static std::filesystem::path DefaultFont();
    // Throws std::runtime_error when the font cannot be read or holds no colour emoji.
    static Baked Bake(const std::filesystem::path& fontFile, int cellSize = 0);
    // Bakes and writes both files below the assets folder.
    static Written WriteAll(const std::filesystem::path& assetsFolder, int cellSize = 0);
};
