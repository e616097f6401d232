#pragma once
// A sound read from the assets folder (WAV or OGG), decoded once into the mixer's format. A file that
// is missing or unreadable gives a silent clip of no length and one log line per path; playing it
// does nothing. Clips are shared: asking twice for the same path while the first is alive gives the
// same clip.

#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace Engine {

class AudioClip {
public:
    static std::shared_ptr<AudioClip> FromAsset(const std::string& path);
    // A clip that plays nothing for this long (for scenes without sound files and for tests).
    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name; }
    float Length() const { return length; }
    // Whether it has sound to hand to the output.
    bool IsLoaded() const { return samples != nullptr; }

private:
    friend class AudioSource;
    AudioClip() = default;

    std::string name;
    float length = 0;
    std::unique_ptr<AudioSamples> samples;
};

using AudioClipRef = std::shared_ptr<AudioClip>;

} // namespace Engine
