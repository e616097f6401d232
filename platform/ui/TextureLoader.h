#pragma once
// Reads the pictures behind asset textures (PNG files, with libpng) from the assets folder. Needs no
// window, so headless runs learn the sizes too.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Texture;

class TextureLoader {
public:
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba; // rows from the top
    };

    // Gives the texture the pixels of its asset file, or a flat placeholder (logged once per path)
    // when the file is missing or unreadable.
    static void Load(Texture& texture);

    // The picture in the file, or nothing with the reason in `error`.
    [[nodiscard]] static std::optional<Picture> ReadFile(const std::filesystem::path& file, std::string& error);

    // What a texture shows when its file cannot be read.
    static constexpr std::uint8_t PlaceholderRgba[4] = {255, 0, 255, 255};
};

} // namespace Engine
