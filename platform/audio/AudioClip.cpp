/*
 * Hands out shared audio clips, either loaded from an asset and cached by path, or silent ones
 * that have only a name and a length. A failed load still gives a clip, without samples, so
 * callers need no separate path for it.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <map>
#include <set>

#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/audio/AudioDevice.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

// Weak pointers, so the cache keeps no clip alive; an expired entry is filled again by the next
// request.
std::map<std::string, std::weak_ptr<AudioClip>>& Loaded()
{
    static std::map<std::string, std::weak_ptr<AudioClip>> clips;
    static const ProcessState::Registration registration{"AudioClip cache", [] { clips.clear(); }};
    return clips;
}

void ReportOnce(const std::string& path, const std::string& reason)
{
    static std::set<std::string> reported;
    static const ProcessState::Registration registration{"AudioClip reports", [] { reported.clear(); }};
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
    // Entered before loading, so a clip that fails is shared too and its file is not tried again
    // while someone holds it.
    Loaded()[path] = clip;

    std::string error;
    clip->samples = AudioDevice::Load((Paths::AssetsDir() / path).string(), error);
    if (!clip->samples) {
        ReportOnce(path, error);
        return clip;
    }
    clip->length = clip->samples->Seconds();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds)
{
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    // Negative, NaN and infinite lengths become 0.
    clip->length = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return clip;
}

} // namespace Engine
