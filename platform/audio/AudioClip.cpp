#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/audio/AudioDevice.h"

namespace Engine {
namespace {

std::map<std::string, std::weak_ptr<AudioClip>>& Loaded()
{
    static std::map<std::string, std::weak_ptr<AudioClip>> clips;
    return clips;
}

void ReportOnce(const std::string& path, const std::string& reason)
{
    static std::set<std::string> reported;
    if (reported.insert(path).second)
        Log::Warning("Audio clip '" + path + "' cannot be read (" + reason + "); it stays silent");
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::FromAsset(const std::string& path)
{
    if (auto existing = Loaded()[path].lock())
        return existing;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = path;
    Loaded()[path] = clip;

    if (!AudioDevice::EnsureOpen()) {
        ReportOnce(path, "no audio mixer");
        return clip;
    }
    const std::string file = (Paths::AssetsDir() / path).string();
    clip->chunk = Mix_LoadWAV(file.c_str());
    if (!clip->chunk) {
        ReportOnce(path, Mix_GetError());
        return clip;
    }
    const double bytesPerSecond = static_cast<double>(AudioDevice::Frequency()) * AudioDevice::Channels() *
                                  AudioDevice::BytesPerSample();
    if (bytesPerSecond > 0)
        clip->length = static_cast<float>(clip->chunk->alen / bytesPerSecond);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds)
{
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->length = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return clip;
}

AudioClip::~AudioClip()
{
    if (chunk)
        Mix_FreeChunk(chunk);
}

} // namespace Engine
