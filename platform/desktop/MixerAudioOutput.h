#pragma once
// The speakers: SDL2_mixer on the system's sound device. The desktop backend installs it as the audio
// device's Speakers output (see DesktopBackends.h).

#include "platform/audio/AudioOutput.h"

namespace Engine {

class MixerAudioOutput : public AudioOutput {
public:
    bool Open() override;
    void Close() override;
    bool IsSilent() const override { return false; }
    const void* Kind() const override;
    int Frequency() const override { return frequency; }
    int Channels() const override { return channels; }
    int BytesPerSample() const override { return bytesPerSample; }

    std::unique_ptr<AudioSamples> Load(const std::filesystem::path& file, std::string& error) override;

    void AllocateChannels(int count) override;
    int Play(const AudioSamples& samples, bool loop, std::string& error) override;
    void Halt(int channel) override;
    // The device plays a little behind the clock; the channel ends on its own with the sound's tail.
    void Finished(int) override {}
    void SetVolume(int channel, float volume) override;
    float Volume(int channel) const override;

private:
    bool open = false;
    int frequency = 0;
    int channels = 0;
    int bytesPerSample = 0;
};

} // namespace Engine
