#pragma once
// The callbacks of the banner format. Every one carries the ad unit identifier first.

#include <string>

#include "platform/events/Event.h"
#include "platform/ads/AdError.h"
#include "platform/ads/AdInfo.h"

namespace Engine::AdSdk {

struct BannerCallbacks {
    Event<std::string, AdInfo> Loaded;
    Event<std::string, AdError> LoadFailed;
    Event<std::string, AdInfo> Clicked;
    Event<std::string, AdInfo> RevenuePaid;
};

} // namespace Engine::AdSdk
