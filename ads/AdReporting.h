#pragma once
// What every ad unit adapter reports to the rest of the game: displays and clicks counted in the
// player record and announced on the event hub, and paid revenue forwarded to the ad scheduler's
// revenue event with the player's country code of that moment.

#include <string>

#include "platform/ads/AdInfo.h"

namespace Ads {

class AdReporting {
public:
    AdReporting() = delete;

    // PlayerData::AdShownCount + 1, then ActionController::OnAdShownEvent with the stored count.
    static void CountDisplay();
    // PlayerData::AdClickCount + 1, then ActionController::OnAdClickEvent with the stored count.
    static void CountClick();
    // AdManager::OnAdRevenuePaid(adFormat, the SDK's current country code, adInfo unchanged).
    static void ForwardRevenue(const std::string& adFormat, const Engine::AdSdk::AdInfo& adInfo);
};

} // namespace Ads
