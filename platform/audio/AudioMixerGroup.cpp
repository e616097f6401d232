/*
 * Keeps a group's volume in decibels and turns it into a linear factor on request. Nothing is
 * cached, so a change to a parent shows in the next Gain call.
 */
#include "platform/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AudioMixerGroup::AudioMixerGroup(std::string name_, std::shared_ptr<AudioMixerGroup> parent_)
    : name(std::move(name_)), parent(std::move(parent_))
{
}

void AudioMixerGroup::SetVolumeDecibels(float decibels)
{
    if (std::isnan(decibels))
        return;
    volumeDecibels = std::clamp(decibels, SilentDecibels, LoudestDecibels);
}

float AudioMixerGroup::Gain() const
{
    float gain = 1;
    // Factors multiply up the tree: -20 dB under a -20 dB master gives 0.1 * 0.1 = 0.01. One
    // silent group makes the whole product 0.
    for (const AudioMixerGroup* group = this; group; group = group->parent.get())
        gain *= DecibelsToGain(group->volumeDecibels);
    return gain;
}

float AudioMixerGroup::DecibelsToGain(float decibels)
{
    if (std::isnan(decibels) || decibels <= SilentDecibels)
        return 0;
    return std::pow(10.0f, std::min(decibels, LoudestDecibels) / 20.0f);
}

} // namespace Engine
