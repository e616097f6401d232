#pragma once
// Ogg Vorbis files through Debian's libvorbis: the music ships compressed, a tenth of its PCM size,
// and the measuring tools read it back as the game's mixer would hear it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class OggVorbis {
public:
    OggVorbis() = delete;

    struct Audio {
        int rate = 0;
        int channels = 0;
        // Interleaved frames, -1 … 1.
        std::vector<float> samples;
        std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    };

    // Encodes two channels (of equal length, -1 … 1) at the given variable-bit-rate quality (-0.1 … 1);
    // the same samples always give the same bytes. False with the reason in `error`.
    [[nodiscard]] static bool Write(const std::filesystem::path& file, const std::vector<float>& left,
                                    const std::vector<float>& right, int rate, float quality, std::string& error);
    // Decodes the whole file; nothing, with the reason in `error`, when it is not Ogg Vorbis.
    static std::optional<Audio> Read(const std::filesystem::path& file, std::string& error);
};
