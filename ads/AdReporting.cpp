#include "ads/AdReporting.h"

#include "ads/Module/AdManager.h"
#include "data/PlayerData.h"
#include "game/ActionController.h"
#include "platform/ads/MediationSdk.h"

namespace Ads {

void AdReporting::CountDisplay()
{
    PlayerData::SetAdShownCount(PlayerData::AdShownCount() + 1);
    ActionController::OnAdShownEvent(PlayerData::AdShownCount());
}

void AdReporting::CountClick()
{
    PlayerData::SetAdClickCount(PlayerData::AdClickCount() + 1);
    ActionController::OnAdClickEvent(PlayerData::AdClickCount());
}

void AdReporting::ForwardRevenue(const std::string& adFormat, const Engine::AdSdk::AdInfo& adInfo)
{
    const auto configuration = Engine::AdSdk::MediationSdk::GetSdkConfiguration();
    Module::AdManager::OnAdRevenuePaid(adFormat, configuration.countryCode, adInfo);
}

} // namespace Ads
