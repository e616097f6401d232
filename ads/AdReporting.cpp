/*
 * Keeps no state of its own: each count is read from PlayerData, raised by one, stored, and then
 * read back for the hub event, so listeners hear the number the record holds after the write.
 */
#include "ads/AdReporting.h"

#include <limits>

#include "ads/Module/AdManager.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/ads/MediationSdk.h"

namespace Ads {

namespace {

// A count at the top of int stays there instead of overflowing.
int OneMore(int count) { return count < std::numeric_limits<int>::max() ? count + 1 : count; }

} // namespace

void AdReporting::CountDisplay()
{
    // At the top of int the stored count stays the same, yet the event is still raised, with that
    // same number again.
    PlayerData::SetAdShownCount(OneMore(PlayerData::AdShownCount()));
    ActionController::OnAdShownEvent(PlayerData::AdShownCount());
}

void AdReporting::CountClick()
{
    PlayerData::SetAdClickCount(OneMore(PlayerData::AdClickCount()));
    ActionController::OnAdClickEvent(PlayerData::AdClickCount());
}

void AdReporting::ForwardRevenue(const std::string& adFormat, const Engine::AdSdk::AdInfo& adInfo)
{
    const auto configuration = Engine::AdSdk::MediationSdk::GetSdkConfiguration();
    Module::AdManager::OnAdRevenuePaid(adFormat, configuration.countryCode, adInfo);
}

} // namespace Ads
