/*
 * Turns a relative picture path without extension into a Sprite backed by a lazily read Texture.
 * Load refuses absolute paths and ones containing "..", then probes the file system for the first
 * match, trying the folders in order and, within each, the extensions in order. For a PNG the size
 * comes from the file's header, without decoding the picture. Nothing is cached here, so a
 * repeated call probes the disk again.
 */
#include "platform/ui/SpriteAssets.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "platform/services/Log.h"
#include "platform/services/Paths.h"

namespace Engine {
namespace {

constexpr std::string_view Extensions[] = {".png", ".jpg", ".jpeg"};

// The ".." test looks at the text, not at path parts, so a name such as "a..b" is refused too.
bool IsPlainRelativeName(std::string_view name)
{
    return !name.empty() && name.find('\0') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           !std::filesystem::path(name).is_absolute();
}

// The pixel size from a PNG header (signature, then the IHDR chunk); zero for other formats, whose
// size the renderer learns when it reads the pixels.
std::array<int, 2> PngSize(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::array<unsigned char, 24> header{};
    if (!stream.read(reinterpret_cast<char*>(header.data()), header.size()))
        return {0, 0};
    constexpr std::array<unsigned char, 8> Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (std::size_t i = 0; i < Signature.size(); ++i)
        if (header[i] != Signature[i])
            return {0, 0};
    auto bigEndian = [&](std::size_t at) {
        return static_cast<int>((std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
                                (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]});
    };
    // The offsets skip the 8-byte signature and the IHDR chunk's length and type, 4 bytes each: 8
    // + 4 + 4 = 16.
    const int width = bigEndian(16), height = bigEndian(20);
    return width > 0 && height > 0 ? std::array<int, 2>{width, height} : std::array<int, 2>{0, 0};
}

} // namespace

SpriteRef SpriteAssets::Load(std::string_view path)
{
    if (!IsPlainRelativeName(path)) {
        Log::Warning("SpriteAssets: refused the sprite path \"" + std::string(path.substr(0, path.find('\0'))) +
                     "\": it must be a plain relative path");
        return nullptr;
    }
    // Pictures under resources/ first (as text assets are), then anywhere below the assets folder.
    for (const char* base : {"resources", ""}) {
        for (auto extension : Extensions) {
            auto relative = std::filesystem::path(base) / std::string(path);
            // Appended, not replaced, so a dot in the name survives: "card.v2" becomes
            // "card.v2.png".
            relative += extension;
            const auto file = Paths::AssetsDir() / relative;
            // With an error code the probe does not throw; a failed one counts as no match.
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error))
                continue;
            const auto [width, height] = PngSize(file);
            return Sprite::Make(std::filesystem::path(std::string(path)).filename().string(),
                                Texture::FromAsset(relative.generic_string(), width, height));
        }
    }
    return nullptr;
}

} // namespace Engine
