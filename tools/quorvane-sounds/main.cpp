// Synthesises the game's sounds into assets/sounds/: the button click, the game start, the typing
// sound, the card swipe and the game over as mono 16-bit PCM at 22 050 Hz, so the files stay small,
// and the music (tools/Soundtrack.h) as stereo Ogg Vorbis at 44 100 Hz, read back to report its length
// and how much it repeats itself. The same run always writes the same bytes.
//   quorvane-sounds [ASSETS_DIR]     (default: the source tree's assets/)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/services/Paths.h"
#include "tools/MusicRepetition.h"
#include "tools/OggVorbis.h"
#include "tools/Soundtrack.h"
#include "tools/WavFile.h"

namespace {

constexpr int EffectRate = 22050;
constexpr int MusicRate = 44100;
// Vorbis's variable-bit-rate quality for the music: about 80 kbit/s, with no audible loss for
// soft synthesised instruments.
constexpr float MusicQuality = 0.1f;
constexpr int Rate = EffectRate;
constexpr double Tau = 2 * std::numbers::pi;

using Samples = std::vector<double>;

int Count(double seconds) { return static_cast<int>(std::lround(seconds * Rate)); }

// A fixed noise source: the same sounds on every run and every machine.
class Noise {
public:
    double Next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53) * 2 - 1;
    }

private:
    std::uint64_t state = 0x5eed;
};

double Frequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// Attack, then an exponential fall with the given time constant; 0 outside the note.
double Envelope(double t, double attack, double decay)
{
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A soft tone: a sine with a little of its octave and twelfth.
double Tone(double phase) { return std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase); }

// Adds a note into the buffer; what would run past its end is cut.
void AddNote(Samples& out, double start, double seconds, int midiNote, double volume, double attack, double decay)
{
    const double frequency = Frequency(midiNote);
    const int first = Count(start);
    const int length = Count(seconds);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / Rate;
        // A short fade at the note's end keeps a cut tail from clicking.
        const double tail = std::min(1.0, (seconds - t) / 0.02);
        const double value = volume * Envelope(t, attack, decay) * tail * Tone(Tau * frequency * t);
        const int at = first + i;
        if (at >= static_cast<int>(out.size()))
            break;
        out[static_cast<std::size_t>(at)] += value;
    }
}

void Normalise(Samples& samples, double peak)
{
    double highest = 0;
    for (double s : samples)
        highest = std::max(highest, std::abs(s));
    if (highest > 0)
        for (double& s : samples)
            s *= peak / highest;
}

Samples Click()
{
    Samples out(static_cast<std::size_t>(Count(0.045)));
    Noise noise;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        out[i] = std::exp(-t / 0.008) * (std::sin(Tau * 1800 * t) + 0.3 * noise.Next());
    }
    Normalise(out, 0.7);
    return out;
}

// A rising major arpeggio that rings out on its octave.
Samples GameStart()
{
    Samples out(static_cast<std::size_t>(Count(0.8)));
    const int notes[] = {72, 76, 79, 84}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const double start = 0.09 * i;
        AddNote(out, start, 0.8 - start, notes[i], i == 3 ? 1.0 : 0.8, 0.005, i == 3 ? 0.22 : 0.09);
    }
    Normalise(out, 0.75);
    return out;
}

// A few typewriter keys: short filtered noise ticks at uneven intervals.
Samples Writing()
{
    Samples out(static_cast<std::size_t>(Count(0.36)));
    Noise noise;
    const double keys[] = {0.0, 0.085, 0.15, 0.245};
    for (double key : keys) {
        double low = 0;
        const int first = Count(key);
        for (int i = 0; i < Count(0.03) && first + i < static_cast<int>(out.size()); ++i) {
            const double t = static_cast<double>(i) / Rate;
            low += 0.35 * (noise.Next() - low); // a one-pole low-pass takes the hiss off
            out[static_cast<std::size_t>(first + i)] += std::exp(-t / 0.006) * (low + 0.4 * std::sin(Tau * 2600 * t));
        }
    }
    Normalise(out, 0.6);
    return out;
}

// A whoosh: noise whose band opens and closes while it swells and fades.
Samples CardSwipe()
{
    const double seconds = 0.28;
    Samples out(static_cast<std::size_t>(Count(seconds)));
    Noise noise;
    double low = 0, lower = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double shape = std::sin(std::numbers::pi * t / seconds);
        const double cutoff = 0.02 + 0.18 * shape; // the filter's share of each step
        low += cutoff * (noise.Next() - low);
        lower += cutoff * (low - lower);
        out[i] = shape * shape * (low - 0.6 * lower);
    }
    Normalise(out, 0.6);
    return out;
}

// A falling minor motif that ends on a low note with a slow vibrato.
Samples GameOver()
{
    Samples out(static_cast<std::size_t>(Count(1.5)));
    const int notes[] = {67, 63, 60}; // G4 E♭4 C4
    for (int i = 0; i < 3; ++i)
        AddNote(out, 0.22 * i, 0.4, notes[i], 0.8, 0.01, 0.18);
    const double start = 0.66, seconds = 0.84, frequency = Frequency(48); // C3
    for (int i = 0; i < Count(seconds); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double phase = Tau * frequency * t + 0.6 * std::sin(Tau * 5 * t) * (t / seconds);
        const double tail = std::min(1.0, (seconds - t) / 0.05);
        out[static_cast<std::size_t>(Count(start) + i)] += Envelope(t, 0.02, 0.35) * tail * Tone(phase);
    }
    Normalise(out, 0.75);
    return out;
}

bool WriteMusic(const std::filesystem::path& file)
{
    const StereoSamples music = Soundtrack::Compose(MusicRate);
    std::string error;
    if (!OggVorbis::Write(file, music.left, music.right, MusicRate, MusicQuality, error)) {
        std::fprintf(stderr, "quorvane-sounds: cannot write %s: %s\n", file.string().c_str(), error.c_str());
        return false;
    }
    const auto decoded = OggVorbis::Read(file, error);
    if (!decoded) {
        std::fprintf(stderr, "quorvane-sounds: cannot read %s back: %s\n", file.string().c_str(), error.c_str());
        return false;
    }
    const std::vector<float> mono = MusicRepetition::Mono(decoded->samples, decoded->channels);
    std::printf("%s: %.1f s, %ju bytes; sections at", file.string().c_str(),
                static_cast<double>(decoded->Frames()) / decoded->rate, static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
    for (double start : Soundtrack::SectionStarts())
        std::printf(" %.1f", start);
    std::printf(" s\n");
    // Blocks on the 4-second grid, then 4-second blocks at every second, which catches a repeat that
    // the grid would straddle.
    for (double step : {4.0, 1.0}) {
        const auto largest = MusicRepetition::LargestCorrelation(mono, decoded->rate, 4.0, step);
        std::printf("  largest correlation of 4-second blocks every %.0f s: %.3f (at %.0f s and %.0f s)\n", step,
                    largest.correlation, largest.firstStart, largest.secondStart);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::puts("usage: quorvane-sounds [ASSETS_DIR]");
        return argc > 2 ? 2 : 0;
    }
    const std::filesystem::path assets = argc == 2 ? std::filesystem::path(argv[1]) : Engine::Paths::AssetsDir();
    const std::filesystem::path folder = assets / "sounds";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "quorvane-sounds: cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }
    const struct {
        const char* name;
        Samples (*make)();
    } sounds[] = {{"click", Click},           {"game_start", GameStart}, {"writing", Writing},
                  {"card_swipe", CardSwipe}, {"game_over", GameOver}};
    for (const auto& sound : sounds) {
        const std::filesystem::path file = folder / (std::string(sound.name) + ".wav");
        if (!WavFile::Write(file, sound.make(), static_cast<std::uint32_t>(Rate))) {
            std::fprintf(stderr, "quorvane-sounds: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return WriteMusic(folder / "music.ogg") ? 0 : 1;
    return 0;
}
