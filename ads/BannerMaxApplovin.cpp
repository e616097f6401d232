/*
 * Drives one banner through the SDK's static calls and its banner events. Those events carry an ad
 * unit identifier, so each handler compares it with the unit's own before acting. Preload creates
 * the banner and attaches the handlers; the loaded callback sets the flags and raises the hub's
 * ready event, through which AdManager comes back to Show.
 */
#include "ads/BannerMaxApplovin.h"

#include <utility>

#include "ads/AdReporting.h"
#include "hub/ActionController.h"
#include "platform/services/Log.h"
#include "platform/ads/MediationSdk.h"

using Engine::AdSdk::MediationSdk;

namespace Ads {

BannerMaxApplovin::BannerMaxApplovin(std::string adsId, float time, float requestTime)
    : _adsId(std::move(adsId)), _timeShow(time), _timeRequest(requestTime)
{
}

void BannerMaxApplovin::Preload()
{
    if (_isLoad)
        return;
    Engine::Log::Info("Banner request");
    _isLoad = false;
    _isFailed = false;
    MediationSdk::CreateBanner(_adsId, Engine::AdSdk::BannerPosition::BottomCenter);
    // All four components are zero, so the area behind the ad is fully transparent.
    MediationSdk::SetBannerBackgroundColor(_adsId, Engine::Color{0, 0, 0, 0});
    auto& events = MediationSdk::BannerEvents();
    connections += events.Clicked.Subscribe(this, &BannerMaxApplovin::OnClick);
    connections += events.Loaded.Subscribe(this, &BannerMaxApplovin::OnLoaded);
    connections += events.RevenuePaid.Subscribe(this, &BannerMaxApplovin::OnAdRevenuePaidEvent);
    connections += events.LoadFailed.Subscribe(this, &BannerMaxApplovin::OnAdFailedToLoad);
}

void BannerMaxApplovin::Show()
{
    // A call before the load is dropped, not remembered; the ready event raised in OnLoaded is
    // what leads to the next one.
    if (!_isLoad)
        return;
    Engine::Log::Info("Banner show");
    MediationSdk::ShowBanner(_adsId);
}

void BannerMaxApplovin::Hide()
{
    Engine::Log::Info("Banner hide");
    MediationSdk::HideBanner(_adsId);
}

void BannerMaxApplovin::OnClick(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (IsOurs(adUnitId))
        AdReporting::CountClick();
}

void BannerMaxApplovin::OnLoaded(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Banner loaded");
    // Set before the event is raised, because its listener calls Show at once and Show tests this
    // flag.
    _isLoad = true;
    _isFailed = false;
    ActionController::BannerIsReadyToShow();
}

void BannerMaxApplovin::OnAdRevenuePaidEvent(std::string adUnitId, Engine::AdSdk::AdInfo adInfo)
{
    if (IsOurs(adUnitId))
        AdReporting::ForwardRevenue("banner", adInfo);
}

void BannerMaxApplovin::OnAdFailedToLoad(std::string adUnitId, Engine::AdSdk::AdError error)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Banner failed " + error.message);
    // A failure that follows a successful load also takes readiness away, so Show does nothing
    // until the next loaded callback.
    _isLoad = false;
    _isFailed = true;
}

} // namespace Ads
