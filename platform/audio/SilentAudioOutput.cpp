/*
 * Works out how long a sound file lasts and keeps a busy flag and a volume for each channel,
 * without playing anything. Load looks at the first four bytes and sends Ogg files to OggSeconds
 * and the rest to WavSeconds; a negative length becomes a null result with the reason in the error
 * text. Nothing here runs out by itself, so a channel taken by Play stays busy until Halt or
 * Finished frees it.
 */
#include "platform/audio/SilentAudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>

#include <vorbis/vorbisfile.h>

namespace Engine {
namespace {

// Full volume is 128 steps. A volume of 0.3 is 38.4 steps, kept as 38 and read back as 0.296875.
constexpr int VolumeSteps = 128;
// Only its address matters: it marks the samples this output made.
constexpr char SilentKind = 0;

// Little-endian, so 44 AC 00 00 (hex) reads as 44100. Each byte is widened to unsigned first, as a
// high byte shifted by 24 would not fit a signed int. The caller makes sure four bytes are there.
std::uint32_t Read32(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t Read16(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

bool Tag(const std::vector<unsigned char>& bytes, std::size_t at, const char* tag)
{
    return std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

bool SilentAudioOutput::Open() { return true; }

void SilentAudioOutput::Close() { channels.clear(); }

const void* SilentAudioOutput::Kind() const { return &SilentKind; }

// Walks the chunks until the samples and divides their bytes by the bytes per second. At 44100 Hz,
// 2 channels and 16 bits that is 176400 a second, so 352800 bytes last 2 seconds.
double SilentAudioOutput::WavSeconds(const std::vector<unsigned char>& bytes, std::string& error)
{
    if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
        error = "neither a WAV nor an Ogg Vorbis file; only these are read without a sound device";
        return -1;
    }
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = Read32(bytes, at + 4);
        const std::size_t body = at + 8;
        // A file cut short counts only the bytes it really holds, whatever size the chunk claims.
        const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
        // The bit depth is read from bytes 14 and 15 of the body, hence at least 16.
        if (Tag(bytes, at, "fmt ") && available >= 16) {
            const std::uint16_t channels = Read16(bytes, body + 2);
            const std::uint32_t rate = Read32(bytes, body + 4);
            const std::uint16_t bits = Read16(bytes, body + 14);
            // Bits round up to whole bytes: 12 bits take 2, 24 bits take 3.
            byteRate = rate * channels * ((bits + 7u) / 8u);
        } else if (Tag(bytes, at, "data")) {
            if (byteRate == 0) {
                error = "the WAV file gives no sample format before its samples";
                return -1;
            }
            return static_cast<double>(available) / byteRate;
        }
        at = body + size + (size & 1u); // chunks are padded to even sizes
    }
    error = "the WAV file holds no samples";
    return -1;
}

double SilentAudioOutput::OggSeconds(const std::filesystem::path& file, std::string& error)
{
    OggVorbis_File vorbis;
    if (ov_fopen(file.string().c_str(), &vorbis) != 0) {
        error = "not an Ogg Vorbis file";
        return -1;
    }
    // Made only after a successful open; it clears the decoder and closes its file on both returns
    // below.
    const std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> owned(&vorbis, &ov_clear);
    const double seconds = ov_time_total(&vorbis, -1);
    // The library reports failure as a negative number, so this catches that as well as an empty
    // stream.
    if (!(seconds > 0)) {
        error = "the Ogg Vorbis file holds no samples";
        return -1;
    }
    return seconds;
}

std::unique_ptr<AudioSamples> SilentAudioOutput::Load(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "no such file";
        return nullptr;
    }
    char magic[4] = {};
    if (in.read(magic, 4) && std::equal(magic, magic + 4, "OggS")) {
        const double seconds = OggSeconds(file, error);
        if (seconds < 0)
            return nullptr;
        return std::make_unique<AudioSamples>(Kind(), static_cast<float>(seconds));
    }
    // A file shorter than four bytes leaves the stream failed, and the seeks below would then do
    // nothing.
    in.clear();
    // One read of the whole file: the music runs to megabytes, too many to take a character at a time.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::vector<unsigned char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Keeps only what was read, so the parser never takes unread zeros for file content.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    const double seconds = WavSeconds(bytes, error);
    if (seconds < 0)
        return nullptr;
    return std::make_unique<AudioSamples>(Kind(), static_cast<float>(seconds));
}

// Growing keeps the busy flags and volumes of the channels already playing; new ones start free.
void SilentAudioOutput::AllocateChannels(int count) { channels.resize(static_cast<std::size_t>(std::max(count, 0))); }

// Takes the lowest free channel. The loop flag has no use here, as the source's own clock decides
// when a play ends.
int SilentAudioOutput::Play(const AudioSamples& samples, bool, std::string& error)
{
    if (samples.Kind() != Kind()) {
        error = "the clip was decoded for another output";
        return -1;
    }
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (!channels[i].busy) {
            channels[i] = Channel{true, VolumeSteps};
            return static_cast<int>(i);
        }
    }
    error = "every channel is playing";
    return -1;
}

void SilentAudioOutput::Halt(int channel)
{
    if (channel >= 0 && channel < static_cast<int>(channels.size()))
        channels[static_cast<std::size_t>(channel)].busy = false;
}

void SilentAudioOutput::SetVolume(int channel, float volume)
{
    if (channel >= 0 && channel < static_cast<int>(channels.size()))
        channels[static_cast<std::size_t>(channel)].volume =
            static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * VolumeSteps));
}

float SilentAudioOutput::Volume(int channel) const
{
    if (channel < 0 || channel >= static_cast<int>(channels.size()))
        return 0;
    return static_cast<float>(channels[static_cast<std::size_t>(channel)].volume) / VolumeSteps;
}

} // namespace Engine
