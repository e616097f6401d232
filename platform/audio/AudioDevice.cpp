#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/services/Log.h"

namespace Engine {
namespace {

constexpr int SampleRate = 44100;
constexpr int ChunkFrames = 1024; // about 23 ms of latency
constexpr int FirstChannelCount = 32;
constexpr int MostChannels = 256;

struct Owner {
    ObjectId source;
    std::uint64_t play = 0;
};

struct DeviceState {
    bool tried = false;
    bool open = false;
    bool silent = false;
    int frequency = 0;
    int channels = 0;
    int bytesPerSample = 0;
    std::vector<Owner> owners;
};

DeviceState& State()
{
    static DeviceState state;
    return state;
}

// Closes the mixer before the process's own teardown, so its thread is gone when exit runs.
struct CloseAtExit {
    ~CloseAtExit() { AudioDevice::Close(); }
};

bool OpenMixer()
{
    auto& state = State();
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(SampleRate, AUDIO_S16SYS, 2, ChunkFrames) != 0) {
        Mix_Quit();
        return false;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&state.frequency, &format, &state.channels);
    state.bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    Mix_AllocateChannels(FirstChannelCount);
    state.owners.assign(FirstChannelCount, Owner{});
    state.open = true;
    return true;
}

bool OpenSilent()
{
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("Audio: even the silent device cannot start (") + SDL_GetError() + ")");
        return false;
    }
    if (!OpenMixer()) {
        Log::Error(std::string("Audio: the mixer cannot open on the silent device (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    State().silent = true;
    return true;
}

} // namespace

bool AudioDevice::Open(Output output)
{
    auto& state = State(); // made before the closer, so it outlives it
    static CloseAtExit closer;
    if (state.open)
        return true;
    state.tried = true;
    if (output == Output::Speakers) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            if (OpenMixer()) {
                state.silent = false;
                Log::Info(std::string("Audio: playing on ") + SDL_GetCurrentAudioDriver());
                return true;
            }
            Log::Warning(std::string("Audio: no sound device (") + Mix_GetError() + "); sound stays silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            Log::Warning(std::string("Audio: no sound system (") + SDL_GetError() + "); sound stays silent");
        }
    }
    return OpenSilent();
}

bool AudioDevice::EnsureOpen()
{
    if (State().open)
        return true;
    if (State().tried)
        return false;
    return Open(Output::Silent);
}

void AudioDevice::Close()
{
    auto& state = State();
    if (!state.open)
        return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state = DeviceState{};
}

bool AudioDevice::IsOpen() { return State().open; }
bool AudioDevice::IsSilent() { return State().silent; }
int AudioDevice::Frequency() { return State().frequency; }
int AudioDevice::Channels() { return State().channels; }
int AudioDevice::BytesPerSample() { return State().bytesPerSample; }

int AudioDevice::StartChannel(ObjectId source, std::uint64_t play, Mix_Chunk* chunk, bool loop, float volume)
{
    auto& state = State();
    if (!state.open || !chunk)
        return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(state.owners.size()) < MostChannels) {
        const int more = std::min(MostChannels, static_cast<int>(state.owners.size()) * 2);
        Mix_AllocateChannels(more);
        state.owners.resize(static_cast<std::size_t>(more));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        Log::Warning(std::string("Audio: no free channel (") + Mix_GetError() + ")");
        return -1;
    }
    state.owners[static_cast<std::size_t>(channel)] = Owner{source, play};
    SetChannelVolume(channel, volume);
    return channel;
}

bool AudioDevice::Owns(int channel, ObjectId source, std::uint64_t play)
{
    const auto& owners = State().owners;
    if (channel < 0 || channel >= static_cast<int>(owners.size()))
        return false;
    const Owner& owner = owners[static_cast<std::size_t>(channel)];
    return owner.source == source && owner.play == play;
}

void AudioDevice::HaltChannel(int channel, ObjectId source, std::uint64_t play)
{
    if (!Owns(channel, source, play))
        return;
    Mix_HaltChannel(channel);
    State().owners[static_cast<std::size_t>(channel)] = Owner{};
}

void AudioDevice::ReleaseChannel(int channel, ObjectId source, std::uint64_t play)
{
    if (Owns(channel, source, play))
        State().owners[static_cast<std::size_t>(channel)] = Owner{};
}

void AudioDevice::SetChannelVolume(int channel, float volume)
{
    if (!State().open || channel < 0)
        return;
    const int level = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    Mix_Volume(channel, level);
}

float AudioDevice::ChannelVolume(int channel)
{
    if (!State().open || channel < 0)
        return 0;
    return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

} // namespace Engine
