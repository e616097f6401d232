#pragma once
// The output of headless runs and of a machine without sound: channels with volumes and no device.
// Clips are read as WAV or Ogg Vorbis files for their length only. Needs no sound system, so the tools
// and tests that never open a window never load one.

#include <vector>

#include "platform/audio/AudioOutput.h"

namespace Engine {

class SilentAudioOutput : public AudioOutput {
public:
    bool Open() override;
    void Close() override;
    bool IsSilent() const override { return true; }
    const void* Kind() const override;
    int Frequency() const override { return 44100; }
    int Channels() const override { return 2; }
    int BytesPerSample() const override { return 2; }

    std::unique_ptr<AudioSamples> Load(const std::filesystem::path& file, std::string& error) override;

    void AllocateChannels(int count) override;
    int Play(const AudioSamples& samples, bool loop, std::string& error) override;
    void Halt(int channel) override;
    void Finished(int channel) override { Halt(channel); }
    void SetVolume(int channel, float volume) override;
    float Volume(int channel) const override;

    // The length of the sound in a WAV file's bytes, or a negative number with the reason in `error`.
    static double WavSeconds(const std::vector<unsigned char>& bytes, std::string& error);
    // The length of the sound in an Ogg Vorbis file, or a negative number with the reason in `error`.
    static double OggSeconds(const std::filesystem::path& file, std::string& error);

private:
    struct Channel {
        bool busy = false;
        int volume = 0; // in the mixer's 128 steps, as a device would keep it
    };
    std::vector<Channel> channels;
};

} // namespace Engine
