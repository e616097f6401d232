/*
 * Builds the group tree and maps exposed names to groups. The mixer stores no volumes of its own:
 * SetFloat and GetFloat look up the name and work on the group, so one group exposed under two
 * names has a single volume. Names are searched in the order they were added.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

#include "platform/services/Log.h"

namespace Engine {

AudioMixer::AudioMixer(std::string name_) : name(std::move(name_))
{
    // The master is the only group made without a parent, and it goes first in the list so that
    // FindGroup can find it by name.
    master = std::make_shared<AudioMixerGroup>("Master", nullptr);
    groups.push_back(master);
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name)
{
    return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

AudioMixerGroupRef AudioMixer::AddGroup(std::string groupName, AudioMixerGroupRef parent)
{
    // The parent is not checked against this mixer's own groups. Group names may repeat; FindGroup
    // then gives the earliest.
    auto group = std::make_shared<AudioMixerGroup>(std::move(groupName), parent ? std::move(parent) : master);
    groups.push_back(group);
    return group;
}

AudioMixerGroupRef AudioMixer::FindGroup(std::string_view groupName) const
{
    for (const auto& group : groups)
        if (group->Name() == groupName)
            return group;
    return nullptr;
}

void AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroupRef group)
{
    if (!group)
        return;
    // Replacing the target in place keeps each name in the list once, so Exposed has a single
    // match.
    for (auto& [exposed, target] : parameters)
        if (exposed == parameter) {
            target = std::move(group);
            return;
        }
    parameters.emplace_back(std::move(parameter), std::move(group));
}

AudioMixerGroupRef AudioMixer::Exposed(std::string_view parameter) const
{
    for (const auto& [exposed, group] : parameters)
        if (exposed == parameter)
            return group;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels)
{
    const AudioMixerGroupRef group = Exposed(parameter);
    if (!group) {
        Log::Warning("AudioMixer '" + name + "' has no exposed parameter '" + std::string(parameter) + "'");
        return false;
    }
    // Only NaN is refused. Other values are clamped by the group, so setting 30 succeeds and
    // GetFloat then gives 20.
    if (std::isnan(decibels)) {
        Log::Warning("AudioMixer '" + name + "': parameter '" + std::string(parameter) + "' cannot be set to NaN");
        return false;
    }
    group->SetVolumeDecibels(decibels);
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const
{
    if (const AudioMixerGroupRef group = Exposed(parameter))
        return group->VolumeDecibels();
    return std::nullopt;
}

} // namespace Engine
