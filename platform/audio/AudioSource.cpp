#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "platform/audio/AudioDevice.h"

namespace Engine {

void AudioSource::SetClip(AudioClipRef value)
{
    if (value == clip)
        return;
    EndPlay(true);
    clip = std::move(value);
}

void AudioSource::SetLoop(bool value)
{
    // The mixer fixes the loop when a channel starts; a change applies from the next Play, as the
    // clock's view of the current play would otherwise disagree with what is heard.
    loop = value;
}

void AudioSource::SetVolume(float value)
{
    volume = std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroupRef group)
{
    outputGroup = std::move(group);
    ApplyVolume();
}

void AudioSource::Play()
{
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + Name() + "' cannot play while it is disabled or inactive");
        return;
    }
    EndPlay(true);
    if (!clip)
        return;
    playing = true;
    playLooped = loop;
    startedAt = Engine::Time::RealtimeSinceStartup();
    ++playCount;
    appliedVolume = EffectiveVolume();
    if (clip->samples)
        channel = AudioDevice::StartChannel(Id(), playCount, clip->samples.get(), playLooped, appliedVolume);
}

void AudioSource::Stop() { EndPlay(true); }

double AudioSource::Elapsed() const { return Engine::Time::RealtimeSinceStartup() - startedAt; }

bool AudioSource::IsPlaying() const
{
    if (!playing)
        return false;
    if (playLooped)
        return true;
    return clip && Elapsed() < clip->Length();
}

float AudioSource::Time() const
{
    if (!IsPlaying() || !clip || clip->Length() <= 0)
        return 0;
    const double elapsed = Elapsed();
    return static_cast<float>(playLooped ? std::fmod(elapsed, static_cast<double>(clip->Length())) : elapsed);
}

float AudioSource::EffectiveVolume() const
{
    const float gain = outputGroup ? outputGroup->Gain() : 1.0f;
    return std::clamp(volume * gain, 0.0f, 1.0f);
}

float AudioSource::ChannelVolume() const
{
    if (!AudioDevice::Owns(channel, Id(), playCount))
        return 0;
    return AudioDevice::ChannelVolume(channel);
}

void AudioSource::ApplyVolume()
{
    if (!playing || channel < 0)
        return;
    const float effective = EffectiveVolume();
    if (effective == appliedVolume)
        return;
    appliedVolume = effective;
    if (AudioDevice::Owns(channel, Id(), playCount))
        AudioDevice::SetChannelVolume(channel, effective);
}

void AudioSource::EndPlay(bool halt)
{
    if (!playing)
        return;
    playing = false;
    if (channel >= 0) {
        // A clip that ran out on the clock is left to finish on the device: the device plays a
        // little behind the clock, and cutting it would clip the sound's tail.
        if (halt)
            AudioDevice::HaltChannel(channel, Id(), playCount);
        else
            AudioDevice::ReleaseChannel(channel, Id(), playCount);
        channel = -1;
    }
}

void AudioSource::OnEnable()
{
    if (playOnEnable)
        Play();
}

void AudioSource::OnDisable() { EndPlay(true); }

void AudioSource::OnDestroy() { EndPlay(true); }

void AudioSource::Update()
{
    if (!playing)
        return;
    if (!IsPlaying()) {
        EndPlay(false);
        return;
    }
    // Mixer parameters change elsewhere; the channel follows them once a frame.
    ApplyVolume();
}

} // namespace Engine
