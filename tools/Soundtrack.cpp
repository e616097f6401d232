#include "tools/Soundtrack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>

namespace {

constexpr double Tau = 2 * std::numbers::pi;
constexpr double BeatSeconds = 60.0 / 96;
constexpr int BeatsPerBar = 4;
constexpr double BarSeconds = BeatSeconds * BeatsPerBar;
// The sections' first bars, and the bar after the last.
constexpr std::array<int, 5> SectionBars = {0, 16, 32, 44, 60};
// How loud each section plays; the level glides into the next one over a section's last bar.
constexpr std::array<double, 4> SectionLevels = {0.8, 1.0, 0.66, 0.92};

using Sound = std::vector<float>;

// A fixed noise source: the same piece on every run and every machine.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state(seed) {}
    double Next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53) * 2 - 1;
    }
    // Bunched around zero: small nudges are common, large ones rare.
    double Soft() { return (Next() + Next() + Next()) / 3; }

private:
    std::uint64_t state;
};

double Frequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// "C#5", "Bb4": a note name with its octave as a MIDI note number; -1 for a rest ("r").
int Midi(std::string_view name)
{
    if (name.empty() || name == "r")
        return -1;
    static constexpr int Steps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    int note = Steps[name[0] - 'A'];
    std::size_t at = 1;
    if (at < name.size() && (name[at] == '#' || name[at] == 'b'))
        note += name[at++] == '#' ? 1 : -1;
    const int octave = std::stoi(std::string(name.substr(at)));
    return 12 * (octave + 1) + note;
}

struct Note {
    double beat = 0;  // from the line's first beat
    double beats = 0; // how long it is held
    int midi = 0;
};

// A melody line, "A4:1.5 D5:0.5 r:1": notes and rests with their lengths in beats.
std::vector<Note> Line(std::string_view text)
{
    std::vector<Note> notes;
    double beat = 0;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view token = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        if (token.empty())
            continue;
        const std::size_t colon = token.find(':');
        const double beats = std::stod(std::string(token.substr(colon + 1)));
        const int midi = Midi(token.substr(0, colon));
        if (midi >= 0)
            notes.push_back({beat, beats, midi});
        beat += beats;
    }
    return notes;
}

// A triad named like "Dm", "Bb", "E": its root's pitch class and its three tones' classes.
struct Chord {
    int root = 0;
    std::array<int, 3> tones{};
};

Chord Triad(std::string_view name)
{
    const bool minor = name.size() > 1 && name.back() == 'm';
    const int root = (Midi(std::string(minor ? name.substr(0, name.size() - 1) : name) + "4") % 12 + 12) % 12;
    return {root, {root, (root + (minor ? 3 : 4)) % 12, (root + 7) % 12}};
}

std::vector<Chord> Progression(std::string_view names)
{
    std::vector<Chord> chords;
    while (!names.empty()) {
        const std::size_t space = names.find(' ');
        if (const std::string_view name = names.substr(0, space); !name.empty() && name != "|")
            chords.push_back(Triad(name));
        names = space == std::string_view::npos ? std::string_view() : names.substr(space + 1);
    }
    return chords;
}

// The chord's tones from `lowest` upwards, `count` of them, each tone in the lowest octave it fits.
std::vector<int> Voicing(const Chord& chord, int lowest, int count)
{
    std::vector<int> notes;
    for (int note = lowest; static_cast<int>(notes.size()) < count; ++note)
        if (std::find(chord.tones.begin(), chord.tones.end(), note % 12) != chord.tones.end())
            notes.push_back(note);
    return notes;
}

// The root in the octave from `lowest` up.
int Root(const Chord& chord, int lowest) { return lowest + ((chord.root - lowest) % 12 + 12) % 12; }

// ---- Instruments: each makes one note as a mono sound, peak about 1 ----------------------------------

// A plucked string (Karplus-Strong): a burst of noise circulating in a delay line one period long,
// softened a little on every pass. `brightness` (0…1) filters the burst, `ring` is the time to fall by
// 60 dB; `held` ends the note with a damping fade.
Sound Pluck(int rate, double frequency, double held, double brightness, double ring, Noise& noise)
{
    const double period = rate / frequency;
    const double delay = period - 0.5; // the two-point average delays by half a sample
    const int length = std::max(2, static_cast<int>(delay));
    const double fraction = delay - length;
    const double allpass = (1 - fraction) / (1 + fraction); // tunes the fraction of a sample
    std::vector<double> line(static_cast<std::size_t>(length));
    double low = 0, mean = 0;
    for (double& value : line) {
        low += (0.15 + 0.85 * brightness) * (noise.Next() - low);
        value = low;
        mean += low / length;
    }
    double power = 0;
    for (double& value : line) {
        value -= mean;
        power += value * value / length;
    }
    const double scale = power > 0 ? 0.5 / std::sqrt(power) : 0;
    const double loss = std::pow(0.001, 1.0 / (frequency * ring));
    const double damp = 0.06;
    Sound out(static_cast<std::size_t>((held + damp) * rate));
    double previous = 0, allpassIn = 0, allpassOut = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = line[at];
        const double t = static_cast<double>(i) / rate;
        const double fade = t < held ? 1 : std::max(0.0, 1 - (t - held) / damp);
        out[i] = static_cast<float>(x * scale * fade);
        const double average = 0.5 * (x + previous);
        previous = x;
        const double tuned = allpass * average + allpassIn - allpass * allpassOut;
        allpassIn = average;
        allpassOut = tuned;
        line[at] = loss * tuned;
        at = (at + 1) % line.size();
    }
    return out;
}

// One period of the pad's wave: seven harmonics falling off gently, a soft string-like tone.
const std::vector<double>& PadWave()
{
    static const std::vector<double> wave = [] {
        std::vector<double> values(4096);
        double peak = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double x = Tau * static_cast<double>(i) / static_cast<double>(values.size());
            for (int h = 1; h <= 7; ++h)
                values[i] += std::sin(h * x) / std::pow(h, 1.6);
            peak = std::max(peak, std::abs(values[i]));
        }
        for (double& value : values)
            value /= peak;
        return values;
    }();
    return wave;
}

// A soft pad voice: a slow swell, held, then a long release; slightly detuned by `cents` and
// breathing with a slow tremolo.
Sound Pad(int rate, double frequency, double held, double cents, double swell, double tremoloPhase)
{
    const std::vector<double>& wave = PadWave();
    const double release = 1.4;
    const double step = frequency * std::pow(2.0, cents / 1200) / rate * static_cast<double>(wave.size());
    Sound out(static_cast<std::size_t>((held + 3 * release) * rate));
    double phase = 0, low = 0;
    const double smoothing = 1 - std::exp(-Tau * 1600.0 / rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double envelope = t < swell ? std::pow(std::sin(0.5 * std::numbers::pi * t / swell), 2) : 1;
        if (t > held)
            envelope *= std::exp(-(t - held) / release);
        const double tremolo = 1 + 0.07 * std::sin(Tau * 0.23 * t + tremoloPhase);
        low += smoothing * (wave[static_cast<std::size_t>(phase)] - low);
        out[i] = static_cast<float>(envelope * tremolo * low);
        phase += step;
        if (phase >= static_cast<double>(wave.size()))
            phase -= static_cast<double>(wave.size());
    }
    return out;
}

// A struck bell: inharmonic partials, the high ones dying first.
Sound Bell(int rate, double frequency, double held)
{
    static constexpr double Ratios[] = {1.0, 2.0, 2.76, 4.07, 5.19};
    static constexpr double Levels[] = {1.0, 0.5, 0.32, 0.2, 0.1};
    static constexpr double Decays[] = {2.6, 1.5, 0.9, 0.55, 0.35};
    const double pitchScale = std::pow(440.0 / frequency, 0.3);
    const double seconds = std::min(4.5, std::max(held, 0.5) + 2.0);
    Sound out(static_cast<std::size_t>(seconds * rate));
    for (int p = 0; p < 5; ++p) {
        const double w = Tau * frequency * Ratios[p] / rate;
        if (w >= std::numbers::pi)
            continue;
        // A rotating point: one multiplication a sample instead of a sine.
        const double c = std::cos(w), s = std::sin(w);
        double x = 1, y = 0;
        const double fall = std::exp(-1.0 / (Decays[p] * pitchScale * rate));
        double level = Levels[p];
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += static_cast<float>(level * y);
            const double nx = c * x - s * y;
            y = s * x + c * y;
            x = nx;
            level *= fall;
        }
    }
    const int attack = rate / 500;
    for (int i = 0; i < attack && i < static_cast<int>(out.size()); ++i)
        out[static_cast<std::size_t>(i)] *= static_cast<float>(i) / attack;
    const std::size_t fade = static_cast<std::size_t>(0.1 * rate);
    for (std::size_t i = 0; i < fade && i < out.size(); ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

// A flute-like tone: nearly a sine with a breathy onset, a vibrato that grows into long notes and a
// soft release.
Sound Flute(int rate, double frequency, double held, Noise& noise)
{
    const double attack = 0.07, release = 0.16;
    Sound out(static_cast<std::size_t>((held + release) * rate));
    double phase = 0, low = 0, lower = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double vibratoDepth = 0.0045 * std::clamp((t - 0.22) / 0.4, 0.0, 1.0);
        phase += Tau * frequency * (1 + vibratoDepth * std::sin(Tau * 5.1 * t)) / rate;
        const double tone = std::sin(phase) + 0.28 * std::sin(2 * phase) + 0.09 * std::sin(3 * phase) +
                            0.03 * std::sin(4 * phase);
        low += 0.3 * (noise.Next() - low);
        lower += 0.05 * (low - lower);
        const double breath = (low - lower) * (0.05 + 0.4 * std::exp(-t / 0.04));
        double envelope = t < attack ? std::sin(0.5 * std::numbers::pi * t / attack) : 1 - 0.12 * std::min(1.0, t / 2);
        if (t > held)
            envelope *= std::max(0.0, 1 - (t - held) / release);
        out[i] = static_cast<float>(envelope * (0.8 * tone + breath));
    }
    return out;
}

// A round bass: a sine with a little of its octave and twelfth, fading slowly while held.
Sound SoftBass(int rate, double frequency, double held)
{
    const double release = 0.25;
    Sound out(static_cast<std::size_t>((held + release) * rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double phase = Tau * frequency * t;
        double envelope = std::min(1.0, t / 0.04) * std::exp(-t / 3.0);
        if (t > held)
            envelope *= std::max(0.0, 1 - (t - held) / release);
        out[i] = static_cast<float>(envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase)));
    }
    return out;
}

enum class Drum { Dum, Tek, Shaker };

// A frame drum's low stroke and rim stroke, and a shaker.
Sound Hit(int rate, Drum drum, Noise& noise)
{
    const double seconds = drum == Drum::Dum ? 0.7 : drum == Drum::Tek ? 0.3 : 0.12;
    Sound out(static_cast<std::size_t>(seconds * rate));
    double phase = 0, low = 0, lower = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double n = noise.Next();
        low += 0.25 * (n - low);
        lower += 0.04 * (low - lower);
        double value = 0;
        switch (drum) {
        case Drum::Dum:
            phase += Tau * (62 + 70 * std::exp(-t / 0.025)) / rate;
            value = std::exp(-t / 0.3) * std::sin(phase) + 0.35 * std::exp(-t / 0.006) * low;
            break;
        case Drum::Tek:
            phase += Tau * (240 + 160 * std::exp(-t / 0.008)) / rate;
            value = 0.45 * std::exp(-t / 0.05) * std::sin(phase) + 0.8 * std::exp(-t / 0.025) * (low - lower);
            break;
        case Drum::Shaker:
            value = 0.7 * (t < 0.012 ? t / 0.012 : std::exp(-(t - 0.012) / 0.028)) * (n - low);
            break;
        }
        out[i] = static_cast<float>(value);
    }
    return out;
}

// Wind rising into a new section: noise that brightens and swells, cut off softly at its end.
Sound Swell(int rate, double seconds, Noise& noise)
{
    Sound out(static_cast<std::size_t>(seconds * rate));
    double low = 0, lower = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double rise = t / seconds;
        low += (0.02 + 0.3 * rise) * (noise.Next() - low);
        lower += 0.01 * (low - lower);
        const double end = std::min(1.0, (seconds - t) / 0.08);
        out[i] = static_cast<float>(rise * rise * end * (low - lower) * 2.5);
    }
    return out;
}

// ---- The mix ---------------------------------------------------------------------------------------

// Two channels and a hall send, all as long as the loop; whatever runs past the end comes in again at
// the start.
class Mix {
public:
    Mix(int rate, double seconds)
        : rate(rate), frames(static_cast<std::size_t>(std::lround(seconds * rate))), left(frames), right(frames),
          hall(frames)
    {
    }

    // Adds a mono sound at `start` seconds, panned from -1 (left) to 1 (right), with `send` of it
    // going to the hall too.
    void Add(double start, const Sound& sound, double gain, double pan, double send)
    {
        const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * std::numbers::pi / 4;
        const double toLeft = gain * std::cos(angle), toRight = gain * std::sin(angle), toHall = gain * send;
        const auto length = static_cast<std::int64_t>(frames);
        std::int64_t at = (static_cast<std::int64_t>(std::lround(start * rate)) % length + length) % length;
        for (const float value : sound) {
            const auto i = static_cast<std::size_t>(at);
            left[i] += static_cast<float>(toLeft * value);
            right[i] += static_cast<float>(toRight * value);
            hall[i] += static_cast<float>(toHall * value);
            if (++at == length)
                at = 0;
        }
    }

    // The hall's reverberation added to the dry channels; then the whole is brought to the given
    // loudness (RMS), its few loudest peaks (drum strokes) rounded off softly below full scale.
    StereoSamples Finish(double loudness)
    {
        Reverberate();
        double power = 0;
        for (std::size_t i = 0; i < frames; ++i)
            power += (static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i]) / (2.0 * frames);
        const double scale = power > 0 ? loudness / std::sqrt(power) : 1;
        const auto limit = [scale](float& value) {
            const double x = value * scale, size = std::abs(x);
            constexpr double Knee = 0.6, Room = 0.3;
            value = static_cast<float>(size <= Knee ? x : std::copysign(Knee + Room * std::tanh((size - Knee) / Room), x));
        };
        for (std::size_t i = 0; i < frames; ++i) {
            limit(left[i]);
            limit(right[i]);
        }
        return {rate, std::move(left), std::move(right)};
    }

    int Rate() const { return rate; }

private:
    // A small hall: eight damped feedback combs and four all-passes per side, the right side's delays a
    // little longer for width. Run twice round the loop, so the tail of the end is heard at the start.
    void Reverberate()
    {
        static constexpr int Combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr int Allpasses[] = {556, 441, 341, 225};
        const double stretch = rate / 44100.0;
        for (int side = 0; side < 2; ++side) {
            std::vector<float>& out = side == 0 ? left : right;
            struct Comb {
                std::vector<float> line;
                std::size_t at = 0;
                float low = 0;
            };
            std::vector<Comb> combs;
            for (int length : Combs)
                combs.push_back({std::vector<float>(static_cast<std::size_t>((length + 23 * side) * stretch)), 0, 0});
            std::vector<Comb> passes;
            for (int length : Allpasses)
                passes.push_back({std::vector<float>(static_cast<std::size_t>((length + 23 * side) * stretch)), 0, 0});
            for (int round = 0; round < 2; ++round) {
                for (std::size_t i = 0; i < frames; ++i) {
                    const float input = hall[i] * 0.015f;
                    float sum = 0;
                    for (Comb& comb : combs) {
                        const float delayed = comb.line[comb.at];
                        comb.low = delayed * 0.75f + comb.low * 0.25f;
                        comb.line[comb.at] = input + comb.low * 0.84f;
                        comb.at = (comb.at + 1) % comb.line.size();
                        sum += delayed;
                    }
                    for (Comb& pass : passes) {
                        const float delayed = pass.line[pass.at];
                        pass.line[pass.at] = sum + delayed * 0.5f;
                        pass.at = (pass.at + 1) % pass.line.size();
                        sum = delayed - sum;
                    }
                    if (round == 1)
                        out[i] += sum;
                }
            }
        }
    }

    int rate;
    std::size_t frames;
    std::vector<float> left, right, hall;
};

double BarStart(int bar) { return bar * BarSeconds; }

// The level at a bar: its section's, gliding over a section's last bar into the next section's.
double Level(double bar)
{
    for (std::size_t s = 0; s + 1 < SectionBars.size(); ++s) {
        if (bar >= SectionBars[s + 1])
            continue;
        const double here = SectionLevels[s], next = SectionLevels[(s + 1) % SectionLevels.size()];
        const double into = std::clamp(bar - (SectionBars[s + 1] - 1), 0.0, 1.0);
        return here + (next - here) * into * into * (3 - 2 * into);
    }
    return SectionLevels[0];
}

enum class Voice { Flute, Bell, Lute };

// Plays the score: one part at a time, each note a little early or late and a little louder or softer,
// as a player would.
class Band {
public:
    explicit Band(Mix& mix) : mix(mix), rate(mix.Rate()) {}

    // A melody line from `bar`, its volume arching over each four-bar phrase.
    void Melody(Voice voice, int bar, std::string_view text, double gain, double pan, int transpose = 0)
    {
        for (const Note& note : Line(text)) {
            const double beat = bar * BeatsPerBar + note.beat;
            const double phrase = std::fmod(beat / (4.0 * BeatsPerBar), 1.0);
            const double arch = 0.82 + 0.18 * std::sin(std::numbers::pi * phrase);
            const double start = beat * BeatSeconds + 0.009 * noise.Soft();
            const double held = note.beats * BeatSeconds;
            const double frequency = Frequency(note.midi + transpose);
            const double loudness = gain * arch * Human() * Level(beat / BeatsPerBar);
            switch (voice) {
            case Voice::Flute:
                mix.Add(start, Flute(rate, frequency, held * 0.97, noise), loudness, pan, 0.35);
                break;
            case Voice::Bell:
                mix.Add(start, Bell(rate, frequency, held), loudness, pan, 0.45);
                break;
            case Voice::Lute:
                mix.Add(start, ::Pluck(rate, frequency, held + 0.6, 0.55, 2.2, noise), loudness, pan, 0.25);
                break;
            }
        }
    }

    // A plucked note at a beat of a bar.
    void Pluck(int bar, double beat, int midi, double held, double gain, double pan, double brightness, double ring)
    {
        const double start = BarStart(bar) + beat * BeatSeconds + 0.006 * noise.Soft();
        mix.Add(start, ::Pluck(rate, Frequency(midi), held, brightness, ring, noise), gain * Human() * Level(bar + beat / 4),
                pan, 0.22);
    }

    // A chord strummed downwards from its lowest note, each string a few milliseconds after the last.
    void Strum(int bar, double beat, const std::vector<int>& notes, double held, double gain, double pan)
    {
        for (std::size_t i = 0; i < notes.size(); ++i)
            Pluck(bar, beat + 0.014 * static_cast<double>(i) / BeatSeconds, notes[i], held, gain * (1 - 0.1 * static_cast<double>(i)),
                  pan, 0.75, 0.5);
    }

    // The pad holds the chord for the bar, a voice on each side slightly apart in tuning.
    void Pad(int bar, const Chord& chord, double gain, double swell)
    {
        for (int note : Voicing(chord, 55, 3)) {
            const double start = BarStart(bar) - 0.05;
            const double loudness = gain * Level(bar);
            mix.Add(start, ::Pad(rate, Frequency(note), BarSeconds, -7, swell, note * 0.7), loudness, -0.6, 0.5);
            mix.Add(start, ::Pad(rate, Frequency(note), BarSeconds, 7, swell, note * 1.3), loudness, 0.6, 0.5);
        }
    }

    void Bass(int bar, double beat, int midi, double beats, double gain)
    {
        const double start = BarStart(bar) + beat * BeatSeconds + 0.004 * noise.Soft();
        mix.Add(start, SoftBass(rate, Frequency(midi), beats * BeatSeconds), gain * Human() * Level(bar), 0, 0.1);
    }

    void Hit(int bar, double beat, Drum drum, double gain, double pan)
    {
        const double start = BarStart(bar) + beat * BeatSeconds + 0.004 * noise.Soft();
        mix.Add(start, ::Hit(rate, drum, noise), gain * Human() * Level(bar), pan, 0.18);
    }

    // Wind that swells over the given beats and stops where the next section starts.
    void Swell(int bar, double beats, double gain)
    {
        const double seconds = beats * BeatSeconds;
        mix.Add(BarStart(bar) - seconds, ::Swell(rate, seconds, noise), gain, 0.2, 0.6);
    }

private:
    double Human() { return 1 + 0.07 * noise.Next(); }

    Mix& mix;
    int rate;
    Noise noise{0x5eed};
};

// ---- The score -------------------------------------------------------------------------------------

// I. Prelude, D minor: a lute in broken chords over a pad and a round bass; after four bars the flute
// brings the theme, a falling sequence, then answers it higher and closes on the dominant.
void Prelude(Band& band, int first)
{
    const auto chords = Progression("Dm Dm C A | Dm C Bb A | Dm C Bb A | Bb F Gm A");
    static constexpr int Patterns[2][8] = {{0, 2, 3, 4, 3, 2, 1, 2}, {0, 2, 4, 5, 4, 3, 2, 1}};
    for (int b = 0; b < 16; ++b) {
        const int bar = first + b;
        const Chord& chord = chords[static_cast<std::size_t>(b)];
        band.Pad(bar, chord, 0.085, 1.2);
        band.Bass(bar, 0, Root(chord, 38), 4, 0.34);
        const std::vector<int> tones = Voicing(chord, 50, 6);
        for (int step = 0; step < 8; ++step) {
            const int note = tones[static_cast<std::size_t>(Patterns[b % 2][step])];
            const double accent = step == 0 ? 1.0 : step == 4 ? 0.85 : 0.68;
            band.Pluck(bar, 0.5 * step, note, 1.3, 0.3 * accent, -0.35, 0.5, 1.8);
        }
    }
    band.Melody(Voice::Flute, first + 4,
                "A4:1.5 D5:0.5 F5:1 E5:1 E5:1.5 D5:0.5 C5:1 E5:1 D5:1.5 C5:0.5 Bb4:1 D5:1 C#5:2 A4:2 "
                "A4:1.5 D5:0.5 F5:1 A5:1 G5:1.5 F5:0.5 E5:1 G5:1 F5:1.5 E5:0.5 D5:1 Bb4:1 E5:1 C#5:1 A4:2 "
                "D5:1 F5:1 Bb5:1.5 A5:0.5 A5:1 G5:0.5 F5:0.5 C5:2 Bb4:1 D5:1 G5:1 F5:0.5 E5:0.5 E5:1 C#5:1 E5:2",
                0.3, 0.1);
    // A rim-stroke pickup leads into the dance.
    const int last = first + 15;
    band.Hit(last, 2.5, Drum::Tek, 0.16, 0.1);
    band.Hit(last, 3.0, Drum::Tek, 0.2, 0.1);
    band.Hit(last, 3.5, Drum::Tek, 0.26, 0.1);
}

// II. Dance, F major: frame drum and shaker, a walking plucked bass, off-beat lute strums; the bell
// sings a dotted tune, the flute joins it an octave lower for the last phrase.
void Dance(Band& band, int first)
{
    const auto chords = Progression("Dm Bb F C | Dm Bb F C | Bb C Am Dm | Gm C F E");
    for (int b = 0; b < 16; ++b) {
        const int bar = first + b;
        const Chord& chord = chords[static_cast<std::size_t>(b)];
        const Chord& next = chords[static_cast<std::size_t>((b + 1) % 16)];
        band.Pad(bar, chord, 0.05, 0.6);
        // Root, fifth, sixth or octave, then a step into the next bar's root.
        const int root = Root(chord, 36);
        const int target = Root(next, 36);
        const int approach = target + (b % 2 == 0 ? -1 : 2);
        const int walk[4] = {root, root + 7, b % 4 == 3 ? root + 9 : root + 12, approach};
        for (int beat = 0; beat < 4; ++beat)
            band.Pluck(bar, beat, walk[beat], 0.55, 0.55, 0, 0.25, 1.2);
        const std::vector<int> strum = Voicing(chord, 57, 3);
        for (int step = 1; step < 8; step += 2)
            band.Strum(bar, 0.5 * step + 0.06, strum, 0.22, 0.16, -0.4);
        // Drums: a low stroke on one, the and of two and three; rim on two and four; shaker in swung
        // eighths. Every fourth bar ends with a fill; the last bar lets go after its first beat.
        const bool last = b == 15;
        const bool fill = b % 4 == 3 && !last;
        for (double beat : {0.0, 1.5, 2.0})
            if (!last || beat == 0)
                band.Hit(bar, beat, Drum::Dum, 0.5, 0);
        if (!last) {
            band.Hit(bar, 1, Drum::Tek, 0.3, 0.1);
            band.Hit(bar, 3, Drum::Tek, 0.34, 0.1);
        }
        if (fill)
            for (double beat : {3.25, 3.5, 3.75})
                band.Hit(bar, beat, Drum::Tek, 0.22, 0.1);
        for (int step = 0; step < 8 && !last; ++step)
            band.Hit(bar, 0.5 * step + (step % 2 == 1 ? 0.08 : 0), Drum::Shaker, step % 2 == 1 ? 0.2 : 0.12, 0.45);
    }
    band.Melody(Voice::Bell, first + 4,
                "D5:0.5 F5:0.5 A5:1 A5:0.5 G5:0.5 F5:1 F5:0.5 D5:0.5 Bb4:1 D5:0.5 F5:0.5 G5:1 "
                "A5:0.75 G5:0.25 F5:0.5 A5:0.5 C6:1 A5:1 G5:1.5 E5:0.5 C5:2 "
                "D5:0.5 F5:0.5 Bb5:1 A5:0.5 G5:0.5 F5:1 E5:0.5 G5:0.5 C6:1 Bb5:0.5 A5:0.5 G5:1 "
                "A5:0.75 G5:0.25 E5:0.5 C5:0.5 E5:1 A5:1 F5:1.5 E5:0.5 D5:2",
                0.2, 0.3);
    const char* last = "G5:0.5 A5:0.5 Bb5:1 D6:1 Bb5:1 C6:0.75 Bb5:0.25 A5:0.5 G5:0.5 E5:1 C5:1 "
                       "F5:0.5 A5:0.5 C6:1 A5:0.5 F5:0.5 C5:1 B4:1 E5:1 G#5:2";
    band.Melody(Voice::Bell, first + 12, last, 0.2, 0.3);
    band.Melody(Voice::Flute, first + 12, last, 0.2, -0.05, -12);
}

// III. Night, A minor in half time: no drums, a long pad, a harp-like lute climbing in quarters, the
// bell in long notes and the flute answering from afar; wind rises into the reprise.
void Night(Band& band, int first)
{
    const auto chords = Progression("Am F Dm E | Am F G C | F Dm E A");
    static constexpr int Patterns[2][4] = {{0, 2, 4, 5}, {5, 4, 2, 1}};
    for (int b = 0; b < 12; ++b) {
        const int bar = first + b;
        const Chord& chord = chords[static_cast<std::size_t>(b)];
        band.Pad(bar, chord, 0.12, 1.8);
        band.Bass(bar, 0, Root(chord, 33), 4, 0.3);
        const std::vector<int> tones = Voicing(chord, 57, 6);
        for (int step = 0; step < 4; ++step)
            band.Pluck(bar, step, tones[static_cast<std::size_t>(Patterns[b % 2][step])], 2.2, 0.24, -0.5, 0.2, 3.5);
    }
    band.Melody(Voice::Bell, first,
                "E5:3 A5:1 C6:2 A5:2 F5:3 D5:1 E5:2 B4:2 C5:2 E5:1 A5:1 A5:3 G5:0.5 F5:0.5 G5:2 D5:2 E5:4 "
                "F5:2 A5:1 C6:1 D6:2 C6:1 A5:1 B5:2 G#5:2 C#6:2 A5:2",
                0.22, 0.25);
    band.Melody(Voice::Flute, first + 4, "r:2 E5:2 r:2 C5:2 r:2 B4:2 r:1 G4:3", 0.14, -0.2);
    band.Swell(first + 12, 6, 0.05);
    band.Hit(first + 11, 3.5, Drum::Dum, 0.3, 0);
}

// IV. Reprise, D minor: the theme varied and ornamented on the flute over running lute sixteenths and a
// soft drum; the bell doubles it high for the second half, and the last bar thins out into the prelude.
void Reprise(Band& band, int first)
{
    const auto chords = Progression("Dm Bb C A | Dm Bb Gm A | Dm F C Dm | Bb Gm Dm A");
    static constexpr int Sixteenths[16] = {0, 2, 4, 2, 3, 2, 4, 2, 0, 2, 4, 2, 5, 4, 3, 2};
    for (int b = 0; b < 16; ++b) {
        const int bar = first + b;
        const Chord& chord = chords[static_cast<std::size_t>(b)];
        const bool last = b == 15;
        band.Pad(bar, chord, 0.07, 0.9);
        const int root = Root(chord, 38);
        band.Pluck(bar, 0, root, 1.2, 0.5, 0, 0.3, 1.6);
        band.Pluck(bar, 2, b % 2 == 0 ? root + 7 : root + 12, 1.2, 0.45, 0, 0.3, 1.6);
        const std::vector<int> tones = Voicing(chord, 50, 6);
        for (int step = 0; step < (last ? 8 : 16); ++step) {
            const double accent = step % 4 == 0 ? 1.0 : 0.62;
            band.Pluck(bar, 0.25 * step, tones[static_cast<std::size_t>(Sixteenths[step])], 0.5, 0.22 * accent, -0.3, 0.6, 1.0);
        }
        if (last)
            continue;
        band.Hit(bar, 0, Drum::Dum, 0.4, 0);
        band.Hit(bar, 2, Drum::Dum, 0.3, 0);
        if (b >= 8) {
            band.Hit(bar, 3, Drum::Tek, 0.22, 0.1);
            for (int beat = 0; beat < 4; ++beat)
                band.Hit(bar, beat + 0.5, Drum::Shaker, 0.13, 0.45);
        }
    }
    const std::string theme =
        "A4:1 D5:0.5 E5:0.5 F5:1 E5:0.5 D5:0.5 D5:1.5 C5:0.5 Bb4:1 F5:1 E5:1 G5:1 E5:0.5 D5:0.5 C5:1 "
        "C#5:1 E5:1 A5:2 A5:1.5 G5:0.25 F5:0.25 F5:1 D5:1 F5:1.5 E5:0.25 D5:0.25 D5:1 Bb4:1 "
        "G4:1 Bb4:1 D5:1 G5:1 E5:1.5 D5:0.5 C#5:2 ";
    const std::string answer = "D5:0.5 F5:0.5 A5:1 D6:1 A5:1 C6:1 A5:0.5 F5:0.5 C5:1 F5:1 E5:1 G5:1 C6:1 G5:1 "
                               "F5:1.5 E5:0.5 D5:2 D5:1 F5:1 Bb5:1 A5:0.5 G5:0.5 G5:1 F5:0.5 E5:0.5 D5:1 Bb4:1 "
                               "A4:1 D5:1 F5:1 E5:1 C#5:2";
    band.Melody(Voice::Flute, first, theme + answer, 0.3, 0.1);
    band.Melody(Voice::Bell, first + 8, answer, 0.1, 0.4, 12);
}

} // namespace

std::vector<double> Soundtrack::SectionStarts()
{
    std::vector<double> starts;
    for (std::size_t s = 0; s + 1 < SectionBars.size(); ++s)
        starts.push_back(BarStart(SectionBars[s]));
    return starts;
}

double Soundtrack::LoopSeconds() { return BarStart(SectionBars.back()); }

StereoSamples Soundtrack::Compose(int rate)
{
    Mix mix(rate, LoopSeconds());
    Band band(mix);
    Prelude(band, SectionBars[0]);
    Dance(band, SectionBars[1]);
    Night(band, SectionBars[2]);
    Reprise(band, SectionBars[3]);
    return mix.Finish(0.12);
}
