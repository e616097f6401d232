#pragma once
// Plays a clip on its object: Play starts it from the beginning (again, when it is playing), Stop ends
// it; a looping source plays until stopped. Its volume is its own volume times the gain of its
// output mixer group. Whether it is playing follows the engine's real time, not the sound device, so
// headless runs see sources play for their clips' lengths exactly as a player would hear them.
// Disabling the source or its object stops it; with PlayOnEnable it starts each time it is enabled.

#include <cstdint>

#include "platform/objects/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"

namespace Engine {

class AudioSource : public Component {
public:
    const AudioClipRef& Clip() const { return clip; }
    // A new clip stops the old one.
    void SetClip(AudioClipRef value);
    bool Loop() const { return loop; }
    void SetLoop(bool value);
    // 0 … 1.
    float Volume() const { return volume; }
    void SetVolume(float value);
    bool PlayOnEnable() const { return playOnEnable; }
    void SetPlayOnEnable(bool value) { playOnEnable = value; }
    const AudioMixerGroupRef& OutputAudioMixerGroup() const { return outputGroup; }
    void SetOutputAudioMixerGroup(AudioMixerGroupRef group);

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip (wrapping when looping); 0 when not playing.
    float Time() const;

    // The volume the source plays at: its own times its group's gain, within 0 … 1.
    float EffectiveVolume() const;
    // The volume the mixer channel was last given; 0 when no channel plays (no clip, no device).
    float ChannelVolume() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    double Elapsed() const;
    void ApplyVolume();
    void EndPlay(bool halt);

    AudioClipRef clip;
    AudioMixerGroupRef outputGroup;
    float volume = 1;
    bool loop = false;
    bool playOnEnable = false;

    bool playing = false;
    bool playLooped = false;
    double startedAt = 0;
    std::uint64_t playCount = 0;
    int channel = -1;
    float appliedVolume = -1;
};

} // namespace Engine
