#pragma once
// A group of a mixer: the sources routed to it play at its volume, times the volumes of the groups
// above it. Volumes are in decibels: 0 dB leaves the sound as it is, -80 dB (or less) silences it,
// up to +20 dB is allowed but the device cannot play louder than full scale.

#include <memory>
#include <string>

namespace Engine {

class AudioMixerGroup {
public:
    static constexpr float SilentDecibels = -80;
    static constexpr float LoudestDecibels = 20;

    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& Name() const { return name; }
    const std::shared_ptr<AudioMixerGroup>& Parent() const { return parent; }
    float VolumeDecibels() const { return volumeDecibels; }
    void SetVolumeDecibels(float decibels);
    // The factor this group and the groups above it apply to a sample.
    float Gain() const;

    // 10^(dB/20), and 0 at -80 dB and below.
    static float DecibelsToGain(float decibels);

private:
    std::string name;
    std::shared_ptr<AudioMixerGroup> parent;
    float volumeDecibels = 0;
};

using AudioMixerGroupRef = std::shared_ptr<AudioMixerGroup>;

} // namespace Engine
