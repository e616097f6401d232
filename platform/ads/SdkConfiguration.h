#pragma once
// What the ad SDK reports about the player once it has started, read again whenever it is asked for.

#include <string>

namespace Engine::AdSdk {

struct SdkConfiguration {
    // Two upper-case letters ("DE"), or empty when the SDK cannot tell.
    std::string countryCode;
};

} // namespace Engine::AdSdk
