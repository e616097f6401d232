#pragma once
// A mixer: a tree of groups under "Master" and exposed parameters, each a name for the volume of one
// group in decibels. Scenes build a mixer, route their sources to its groups and hand it to whoever
// sets the parameters ("soundsVol" to -80 dB mutes the effects group).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"

namespace Engine {

class AudioMixer {
public:
    static std::shared_ptr<AudioMixer> Create(std::string name);

    const std::string& Name() const { return name; }
    const AudioMixerGroupRef& Master() const { return master; }
    // A new group under the parent (the master group when none is given).
    AudioMixerGroupRef AddGroup(std::string name, AudioMixerGroupRef parent = nullptr);
    // The first group with this name, the master group included; null when there is none.
    AudioMixerGroupRef FindGroup(std::string_view name) const;

    // Makes the group's volume settable under this name; a name exposed again moves to the new group.
    void ExposeVolume(std::string parameter, AudioMixerGroupRef group);
    // Sets the exposed parameter in decibels. An unknown name (logged) or a NaN changes nothing and
    // gives false.
    bool SetFloat(std::string_view parameter, float decibels);
    std::optional<float> GetFloat(std::string_view parameter) const;

private:
    explicit AudioMixer(std::string name);
    AudioMixerGroupRef Exposed(std::string_view parameter) const;

    std::string name;
    AudioMixerGroupRef master;
    std::vector<AudioMixerGroupRef> groups;
    std::vector<std::pair<std::string, AudioMixerGroupRef>> parameters;
};

using AudioMixerRef = std::shared_ptr<AudioMixer>;

} // namespace Engine
