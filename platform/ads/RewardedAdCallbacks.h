#pragma once

#include <string>

#include "platform/events/Event.h"
#include "platform/ads/AdReward.h"
#include "platform/ads/FullScreenAdCallbacks.h"

namespace Engine::AdSdk {

struct RewardedAdCallbacks : FullScreenAdCallbacks {
    // The player has watched long enough; comes before Hidden.
    Event<std::string, AdReward, AdInfo> RewardReceived;
};

} // namespace Engine::AdSdk
