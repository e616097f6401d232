#pragma once
// What the ad SDK tells about one served ad. Every callback about that ad carries the same record.

#include <string>

#include "platform/ads/AdFormat.h"

namespace Engine::AdSdk {

struct AdInfo {
    std::string adUnitIdentifier;
    AdFormat format = AdFormat::Interstitial;
    // The network that served the ad: always the house network here.
    std::string networkName;
    std::string creativeIdentifier;
    std::string placement;
    // What the display earned, in US dollars.
    double revenue = 0;
};

} // namespace Engine::AdSdk
