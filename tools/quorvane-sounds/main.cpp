// Synthesises the game's sounds into assets/sounds/: the button click, the game start, the typing
// sound, the card swipe, the game over and a music loop. Mono 16-bit PCM: the short effects at
// 22 050 Hz, so the files stay small, the music at 44 100 Hz; the same run always writes the same bytes.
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
#include "tools/WavFile.h"

namespace {

constexpr int EffectRate = 22050;
constexpr int MusicRate = 44100;
// The rate of the sound being made.
int Rate = EffectRate;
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

// Adds a note into the buffer; with wrap, what runs past the end sounds again from the start, so a
// loop has no seam.
void AddNote(Samples& out, double start, double seconds, int midiNote, double volume, double attack, double decay,
             bool wrap = false)
{
    const double frequency = Frequency(midiNote);
    const int first = Count(start);
    const int length = Count(seconds);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / Rate;
        // A short fade at the note's end keeps a cut tail from clicking.
        const double tail = std::min(1.0, (seconds - t) / 0.02);
        const double value = volume * Envelope(t, attack, decay) * tail * Tone(Tau * frequency * t);
        int at = first + i;
        if (wrap)
            at %= static_cast<int>(out.size());
        else if (at >= static_cast<int>(out.size()))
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

// 64 seconds at 120 beats a minute: eight phrases of four two-second bars (A A B A C C B A, in A minor),
// with a bass in halves, a soft chord, an arpeggio in eighths and, from the third phrase, a melody in
// quarters. Notes running past the end ring on at the start, so the loop has no seam.
Samples Music()
{
    Samples out(static_cast<std::size_t>(Count(64.0)));
    struct Chord {
        int root;
        int notes[3];
    };
    constexpr Chord Am{45, {57, 60, 64}}, F{41, {53, 57, 60}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}},
        Em{40, {52, 55, 59}}, Dm{38, {50, 53, 57}}, E{40, {52, 56, 59}};
    const Chord phraseA[] = {Am, F, C, G}, phraseB[] = {F, G, Em, Am}, phraseC[] = {Dm, Am, F, E};
    const Chord* phrases[] = {phraseA, phraseA, phraseB, phraseA, phraseC, phraseC, phraseB, phraseA};
    constexpr int Arpeggio[] = {0, 1, 2, 3, 2, 1, 0, 1}; // 3 is the root an octave up
    constexpr int Melody[4][4] = {{2, 1, 0, 1}, {0, 2, 1, 2}, {1, 2, 3, 2}, {2, 0, 1, 0}};
    for (int phrase = 0; phrase < 8; ++phrase) {
        for (int bar = 0; bar < 4; ++bar) {
            const Chord& chord = phrases[phrase][bar];
            const double start = (phrase * 4 + bar) * 2.0;
            AddNote(out, start, 1.1, chord.root, 0.8, 0.02, 0.6, true);
            AddNote(out, start + 1.0, 1.1, chord.root + 7, 0.6, 0.02, 0.6, true);
            for (int note : chord.notes)
                AddNote(out, start, 2.2, note, 0.16, 0.15, 1.4, true);
            for (int step = 0; step < 8; ++step) {
                const int degree = Arpeggio[step];
                const int note = degree == 3 ? chord.notes[0] + 12 : chord.notes[degree];
                AddNote(out, start + 0.25 * step, 0.4, note + 12, 0.22, 0.005, 0.14, true);
            }
            if (phrase >= 2)
                for (int beat = 0; beat < 4; ++beat) {
                    const int degree = Melody[(phrase + bar) % 4][beat];
                    const int note = degree == 3 ? chord.notes[0] + 12 : chord.notes[degree];
                    AddNote(out, start + 0.5 * beat, 0.55, note + 24, 0.2, 0.01, 0.3, true);
                }
        }
    }
    Normalise(out, 0.5);
    return out;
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
        int rate;
    } sounds[] = {{"click", Click, EffectRate},          {"game_start", GameStart, EffectRate},
                  {"writing", Writing, EffectRate},      {"card_swipe", CardSwipe, EffectRate},
                  {"game_over", GameOver, EffectRate},   {"music", Music, MusicRate}};
    for (const auto& sound : sounds) {
        const std::filesystem::path file = folder / (std::string(sound.name) + ".wav");
        Rate = sound.rate;
        if (!WavFile::Write(file, sound.make(), static_cast<std::uint32_t>(Rate))) {
            std::fprintf(stderr, "quorvane-sounds: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return 0;
}
