#pragma once
// The sound output behind every audio source: SDL2_mixer on the system's sound device, or on SDL's
// silent "dummy" device when the run is headless or no sound device can be opened. Both paths decode
// and mix the same way, so clips, sources and mixers behave alike with and without sound; only the
// speakers differ. Sources keep their own clock (the engine's real time), so what they report does
// not depend on the device.
//
// The desktop driver opens the device at start-up; anything that needs it first (a clip being
// loaded in a test) opens the silent one.

#include <cstdint>
#include <string>

#include "platform/objects/Object.h"

struct Mix_Chunk;

namespace Engine {

class AudioSource;

class AudioDevice {
public:
    enum class Output { Speakers, Silent };

    // Opens the mixer on the sound device (Speakers; falls back to Silent, logged) or silently.
    // Returns false when not even the silent device opens; sources then only keep their clocks.
    static bool Open(Output output);
    // Opens the silent device unless a device is already open (or failed to open).
    static bool EnsureOpen();
    static void Close();
    static bool IsOpen();
    static bool IsSilent();
    // The sample rate, channel count and bytes per sample of the open mixer.
    static int Frequency();
    static int Channels();
    static int BytesPerSample();

private:
    friend class AudioSource;
    // Channels of the mixer belong to the source that started them; a finished channel may be taken
    // by another source, so a source only touches a channel that is still marked as its own.
    static int StartChannel(ObjectId source, std::uint64_t play, Mix_Chunk* chunk, bool loop, float volume);
    static bool Owns(int channel, ObjectId source, std::uint64_t play);
    static void HaltChannel(int channel, ObjectId source, std::uint64_t play);
    static void ReleaseChannel(int channel, ObjectId source, std::uint64_t play);
    static void SetChannelVolume(int channel, float volume);
    static float ChannelVolume(int channel);
};

} // namespace Engine
