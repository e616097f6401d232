#pragma once
// The sound output behind every audio source: the speakers' output the desktop backend installs (a
// mixer on the system's sound device), or the silent output when the run is headless or no sound
// device can be opened. Both keep the same channels, so clips, sources and mixers behave alike with
// and without sound; only the speakers differ. Sources keep their own clock (the engine's real
// time), so what they report does not depend on the device.
//
// The desktop driver opens the device at start-up; anything that needs it first (a clip being
// loaded in a test) opens the silent one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/base/Object.h"

namespace Engine {

class AudioSource;
class AudioClip;

class AudioDevice {
public:
    enum class Output { Speakers, Silent };

    // Where Speakers plays; without one (headless programs) Speakers is the silent output.
    static void SetSpeakers(std::function<std::unique_ptr<AudioOutput>()> makeSpeakers);

    // Opens the output on the sound device (Speakers; falls back to Silent, logged) or silently.
    static bool Open(Output output);
    // Opens the silent device unless a device is already open.
    static bool EnsureOpen();
    static void Close();
    static bool IsOpen();
    static bool IsSilent();
    // The sample rate, channel count and bytes per sample of the open output.
    static int Frequency();
    static int Channels();
    static int BytesPerSample();

private:
    friend class AudioSource;
    friend class AudioClip;
    static std::unique_ptr<AudioSamples> Load(const std::string& file, std::string& error);
    // Channels of the output belong to the source that started them; a finished channel may be taken
    // by another source, so a source only touches a channel that is still marked as its own.
    static int StartChannel(ObjectId source, std::uint64_t play, const AudioSamples* samples, bool loop, float volume);
    static bool Owns(int channel, ObjectId source, std::uint64_t play);
    static void HaltChannel(int channel, ObjectId source, std::uint64_t play);
    static void ReleaseChannel(int channel, ObjectId source, std::uint64_t play);
    static void SetChannelVolume(int channel, float volume);
    static float ChannelVolume(int channel);
};

} // namespace Engine
