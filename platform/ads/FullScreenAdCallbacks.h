#pragma once
// The callbacks of a full-screen format (the interstitial; the rewarded format adds its reward).
// Every one carries the ad unit identifier first.

#include <string>

#include "platform/events/Event.h"
#include "platform/ads/AdError.h"
#include "platform/ads/AdInfo.h"

namespace Engine::AdSdk {

struct FullScreenAdCallbacks {
    Event<std::string, AdInfo> Loaded;
    Event<std::string, AdError> LoadFailed;
    Event<std::string, AdInfo> Displayed;
    Event<std::string, AdError, AdInfo> DisplayFailed;
    // The player closed the ad.
    Event<std::string, AdInfo> Hidden;
    Event<std::string, AdInfo> Clicked;
    Event<std::string, AdInfo> RevenuePaid;
};

} // namespace Engine::AdSdk
