#pragma once
// A system font opened for the art tool: colour emoji as pictures, and lines of text as coverage masks.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ArtRaster.h"

class ArtFont {
public:
    struct Mask {
        std::vector<float> coverage; // rows from the top
        int width = 0;
        int height = 0;
    };

    // The installed font that fontconfig gives for the pattern ("Noto Color Emoji", "DejaVu Serif:bold"),
    // or null with the reason in `error`.
    [[nodiscard]] static std::unique_ptr<ArtFont> Open(const std::string& pattern, std::string& error);
    ~ArtFont();
    ArtFont(const ArtFont&) = delete;
    ArtFont& operator=(const ArtFont&) = delete;

    const std::filesystem::path& File() const { return file; }

    // The colour bitmap of one emoji at the font's own size; none when the font lacks it.
    std::optional<ArtRaster> Emoji(char32_t codePoint);
    // One line of text (ASCII) at this pixel size, trimmed to its ink with `margin` pixels around.
    Mask Text(std::string_view text, int pixelSize, int margin);

private:
    ArtFont() = default;
    struct FreeType;
    std::unique_ptr<FreeType> freeType;
    std::filesystem::path file;
};
