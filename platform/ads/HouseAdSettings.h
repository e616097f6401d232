#pragma once
// How the house ad network behaves: how long a load takes, how often it fills, how often a display
// fails, how long a rewarded ad runs before it grants its reward. Tests set these to walk every path;
// players can change them through the build settings named beside each field.

#include <string>

namespace Engine::AdSdk {

struct HouseAdSettings {
    float initializationSeconds = 0.5f; // AdHouseInitializationSeconds, real time
    float loadSeconds = 1.0f;           // AdHouseLoadSeconds, real time from the request to its outcome
    float fillRate = 1.0f;              // AdHouseFillRate, 0 … 1: the share of loads that get an ad
    float displayFailureRate = 0.0f;    // AdHouseDisplayFailureRate, 0 … 1
    float rewardSeconds = 5.0f;         // AdHouseRewardSeconds, real time a rewarded ad runs
    // AdHouseBannerRefreshSeconds: a visible banner loads a fresh ad this often; 0 keeps the first one.
    float bannerRefreshSeconds = 30.0f;
    // AdHouseCountryCode, else the territory of the user's locale ("de_DE.UTF-8" -> "DE").
    std::string countryCode;
    std::string networkName = "House";
    double bannerRevenue = 0.0004;       // per banner impression, US dollars
    double interstitialRevenue = 0.006;  // per display
    double rewardedRevenue = 0.015;      // per display

    // The defaults above, overridden by the build settings that are present and valid (a bad value is
    // logged by the setting's name and the default kept).
    static HouseAdSettings FromBuildSettings();

    // Rates clamped to 0 … 1, times and revenues to at least 0 (a value that is not a number takes the
    // default); every correction is logged.
    HouseAdSettings Sanitized() const;
};

} // namespace Engine::AdSdk
