/*
 * Keeps the one open output and, beside it, a table naming the source and play that started each
 * channel. StartChannel fills in an entry; HaltChannel and ReleaseChannel act only while Owns
 * still finds it, so a play that lost its channel cannot disturb the next one. Load and EnsureOpen
 * open the silent output when none is open, while StartChannel gives -1 instead. The state sits in
 * function-local statics, made on first use and emptied by Close.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <vector>

#include "platform/audio/SilentAudioOutput.h"
#include "platform/services/Log.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

constexpr int FirstChannelCount = 32;
constexpr int MostChannels = 256;

// The play number tells apart two plays of one source. AudioSource counts up before it starts a
// channel, so its plays begin at 1 and the default 0 matches none of them.
struct Owner {
    ObjectId source;
    std::uint64_t play = 0;
};

struct DeviceState {
    std::unique_ptr<AudioOutput> output;
    std::vector<Owner> owners;
};

DeviceState& State()
{
    static DeviceState state;
    static const ProcessState::Registration registration{"AudioDevice", [] { AudioDevice::Close(); }};
    return state;
}

std::function<std::unique_ptr<AudioOutput>()>& MakeSpeakers()
{
    static std::function<std::unique_ptr<AudioOutput>()> make;
    static const ProcessState::Registration registration{"AudioDevice speakers", [] { make = nullptr; }};
    return make;
}

// Closes the output before the process's own teardown, so a device's thread is gone when exit runs.
struct CloseAtExit {
    ~CloseAtExit() { AudioDevice::Close(); }
};

// The state changes only after the output has opened, so a failed one is dropped here and Open can
// go on to the silent output.
bool Start(std::unique_ptr<AudioOutput> output)
{
    if (!output->Open())
        return false;
    output->AllocateChannels(FirstChannelCount);
    auto& state = State();
    state.output = std::move(output);
    state.owners.assign(FirstChannelCount, Owner{});
    return true;
}

} // namespace

void AudioDevice::SetSpeakers(std::function<std::unique_ptr<AudioOutput>()> makeSpeakers)
{
    MakeSpeakers() = std::move(makeSpeakers);
}

// An output that is already open is kept whichever kind is asked for, so the first call decides
// until Close.
bool AudioDevice::Open(Output output)
{
    auto& state = State(); // made before the closer, so it outlives it
    // Statics are destroyed in reverse order of construction, so the closer runs while the state
    // still exists.
    static CloseAtExit closer;
    if (state.output)
        return true;
    if (output == Output::Speakers && MakeSpeakers()) {
        if (auto speakers = MakeSpeakers()(); speakers && Start(std::move(speakers)))
            return true;
    }
    return Start(std::make_unique<SilentAudioOutput>());
}

bool AudioDevice::EnsureOpen() { return State().output || Open(Output::Silent); }

void AudioDevice::Close()
{
    auto& state = State();
    if (!state.output)
        return;
    state.output->Close();
    // Emptying the owners too makes Owns false for every channel number a source still holds.
    state = DeviceState{};
}

bool AudioDevice::IsOpen() { return State().output != nullptr; }
bool AudioDevice::IsSilent() { return State().output && State().output->IsSilent(); }
int AudioDevice::Frequency() { return State().output ? State().output->Frequency() : 0; }
int AudioDevice::Channels() { return State().output ? State().output->Channels() : 0; }
int AudioDevice::BytesPerSample() { return State().output ? State().output->BytesPerSample() : 0; }

std::unique_ptr<AudioSamples> AudioDevice::Load(const std::string& file, std::string& error)
{
    if (!EnsureOpen()) {
        error = "no audio mixer";
        return nullptr;
    }
    return State().output->Load(file, error);
}

int AudioDevice::StartChannel(ObjectId source, std::uint64_t play, const AudioSamples* samples, bool loop, float volume)
{
    auto& state = State();
    if (!state.output || !samples)
        return -1;
    std::string error;
    int channel = state.output->Play(*samples, loop, error);
    // The table doubles when no channel could be had: 32, 64, 128, then 256, where it stops.
    // Output and owners must grow together, since a channel number indexes both.
    if (channel < 0 && static_cast<int>(state.owners.size()) < MostChannels) {
        const int more = std::min(MostChannels, static_cast<int>(state.owners.size()) * 2);
        state.output->AllocateChannels(more);
        state.owners.resize(static_cast<std::size_t>(more));
        // The warning below should give the second attempt's reason, not the first's.
        error.clear();
        channel = state.output->Play(*samples, loop, error);
    }
    if (channel < 0 || channel >= static_cast<int>(state.owners.size())) {
        Log::Warning("Audio: no free channel (" + error + ")");
        return -1;
    }
    state.owners[static_cast<std::size_t>(channel)] = Owner{source, play};
    // Comes after the start because an output may begin a channel at its own volume; the silent
    // one begins at full.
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
    State().output->Halt(channel);
    State().owners[static_cast<std::size_t>(channel)] = Owner{};
}

// For a sound that ran out on the clock: the entry is cleared as in HaltChannel, but the output
// hears Finished and may let the tail play.
void AudioDevice::ReleaseChannel(int channel, ObjectId source, std::uint64_t play)
{
    if (!Owns(channel, source, play))
        return;
    State().output->Finished(channel);
    State().owners[static_cast<std::size_t>(channel)] = Owner{};
}

// Does not check the owner; AudioSource asks Owns before it calls this or ChannelVolume.
void AudioDevice::SetChannelVolume(int channel, float volume)
{
    if (State().output && channel >= 0)
        State().output->SetVolume(channel, volume);
}

float AudioDevice::ChannelVolume(int channel)
{
    if (!State().output || channel < 0)
        return 0;
    return State().output->Volume(channel);
}

} // namespace Engine
