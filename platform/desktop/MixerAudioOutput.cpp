/*
 * Plays sound through SDL_mixer. Open starts SDL's audio and the mixer and records the format
 * actually in use, which Load needs to work out how long a clip lasts. Load wraps each decoded
 * chunk in an object that owns it, and Play accepts only objects carrying this output's kind.
 * Playing sounds are then addressed by the channel number Play returned.
 */
#include "platform/desktop/MixerAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/services/Log.h"

namespace Engine {
namespace {

constexpr int SampleRate = 44100;
constexpr int ChunkFrames = 1024; // about 23 ms of latency
// Only the address matters: it marks samples made by this output, and the value is never read.
constexpr char MixerKind = 0;

class MixerSamples : public AudioSamples {
public:
    // Takes ownership of the chunk and frees it on destruction, so the samples must outlive any
    // use of the raw pointer.
    MixerSamples(Mix_Chunk* chunk, float seconds) : AudioSamples(&MixerKind, seconds), chunk(chunk) {}
    ~MixerSamples() override { Mix_FreeChunk(chunk); }
    Mix_Chunk* chunk;
};

} // namespace

bool MixerAudioOutput::Open()
{
    if (open)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no sound system (") + SDL_GetError() + "); sound stays silent");
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(SampleRate, AUDIO_S16SYS, 2, ChunkFrames) != 0) {
        Log::Warning(std::string("Audio: no sound device (") + Mix_GetError() + "); sound stays silent");
        // Undoes the steps already taken, leaving the output closed so that Open can be tried
        // again.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    // The device's format may differ from the one requested, so the real values are read back.
    Mix_QuerySpec(&frequency, &format, &channels);
    bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    open = true;
    Log::Info(std::string("Audio: playing on ") + SDL_GetCurrentAudioDriver());
    return true;
}

void MixerAudioOutput::Close()
{
    if (!open)
        return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
}

const void* MixerAudioOutput::Kind() const { return &MixerKind; }

std::unique_ptr<AudioSamples> MixerAudioOutput::Load(const std::filesystem::path& file, std::string& error)
{
    Mix_Chunk* chunk = open ? Mix_LoadWAV(file.string().c_str()) : nullptr;
    if (!chunk) {
        error = open ? Mix_GetError() : "no audio mixer";
        return nullptr;
    }
    // The mixer converts clips to the output format while loading, so the byte length divides by
    // the output's rate: at 44100 Hz, 2 channels and 2 bytes that is 176400 bytes a second, and
    // 352800 bytes last 2 seconds.
    const double bytesPerSecond = static_cast<double>(frequency) * channels * bytesPerSample;
    const float seconds = bytesPerSecond > 0 ? static_cast<float>(chunk->alen / bytesPerSecond) : 0.0f;
    return std::make_unique<MixerSamples>(chunk, seconds);
}

void MixerAudioOutput::AllocateChannels(int count) { Mix_AllocateChannels(count); }

int MixerAudioOutput::Play(const AudioSamples& samples, bool loop, std::string& error)
{
    // This check must precede the cast below, which is valid only for MixerSamples.
    if (samples.Kind() != Kind()) {
        error = "the clip was decoded for another output";
        return -1;
    }
    // Channel -1 picks the first free one, and the call fails when none is free. A loop count of
    // -1 repeats endlessly; 0 plays once.
    const int channel = Mix_PlayChannel(-1, static_cast<const MixerSamples&>(samples).chunk, loop ? -1 : 0);
    if (channel < 0)
        error = Mix_GetError();
    return channel;
}

void MixerAudioOutput::Halt(int channel) { Mix_HaltChannel(channel); }

void MixerAudioOutput::SetVolume(int channel, float volume)
{
    // Clamping also keeps negatives away from Mix_Volume, which would take them as a query. With a
    // maximum of 128, 0.3 becomes 38 and reads back as about 0.297.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

float MixerAudioOutput::Volume(int channel) const { return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME; }

} // namespace Engine
