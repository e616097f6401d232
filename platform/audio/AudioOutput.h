#pragma once
// Where mixed sound goes: the channels of a mixer on a sound device (the desktop backend installs
// one) or the silent output, which keeps the same channels and volumes in plain code and plays
// nothing. The audio device owns the output and decides which source a channel belongs to; an output
// only starts, halts and sets the volume of channels.

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

// A sound decoded by one kind of output, ready for its channels.
class AudioSamples {
public:
    explicit AudioSamples(const void* kind, float seconds) : kind(kind), seconds(seconds) {}
    virtual ~AudioSamples() = default;
    AudioSamples(const AudioSamples&) = delete;
    AudioSamples& operator=(const AudioSamples&) = delete;

    // The kind of output that decoded it (an address the output's code owns); an output plays only
    // its own kind.
    const void* Kind() const { return kind; }
    float Seconds() const { return seconds; }

private:
    const void* kind;
    float seconds;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Opens the output; false (logged) when it cannot. Closing halts every channel.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsSilent() const = 0;
    virtual const void* Kind() const = 0;
    // The sample rate, channel count and bytes per sample of the open output.
    virtual int Frequency() const = 0;
    virtual int Channels() const = 0;
    virtual int BytesPerSample() const = 0;

    // The sound in the file, or nothing with the reason in `error`.
    virtual std::unique_ptr<AudioSamples> Load(const std::filesystem::path& file, std::string& error) = 0;

    virtual void AllocateChannels(int count) = 0;
    // The channel now playing the samples, or -1 when every channel is taken (the reason in `error`).
    virtual int Play(const AudioSamples& samples, bool loop, std::string& error) = 0;
    virtual void Halt(int channel) = 0;
    // The channel's sound ran out on the engine's clock; a device may still be playing its tail.
    virtual void Finished(int channel) = 0;
    // 0 … 1, in the output's own steps.
    virtual void SetVolume(int channel, float volume) = 0;
    virtual float Volume(int channel) const = 0;
};

} // namespace Engine
