#include "ads/RewardedMaxApplovin.h"

#include <utility>

#include "ads/AdReporting.h"
#include "platform/services/Log.h"
#include "platform/ads/MediationSdk.h"

using Engine::AdSdk::MediationSdk;

namespace Ads {

RewardedMaxApplovin::RewardedMaxApplovin(std::string adsId, float requestTime)
    : _adsId(std::move(adsId)), _timeRequest(requestTime)
{
}

void RewardedMaxApplovin::Preload()
{
    Engine::Log::Info(std::string("Max Applovin Video") + (_isLoaded ? "True" : "False"));
    if (_isLoaded)
        return;
    if (!_isInitialized) {
        auto& events = MediationSdk::RewardedEvents();
        connections += events.Loaded.Subscribe(this, &RewardedMaxApplovin::OnLoaded);
        connections += events.LoadFailed.Subscribe(this, &RewardedMaxApplovin::OnFailed);
        connections += events.DisplayFailed.Subscribe(this, &RewardedMaxApplovin::OnDisplayFailed);
        connections += events.Clicked.Subscribe(this, &RewardedMaxApplovin::OnClick);
        connections += events.Displayed.Subscribe(this, &RewardedMaxApplovin::OnDisplayed);
        connections += events.Hidden.Subscribe(this, &RewardedMaxApplovin::OnClosed);
        connections += events.RewardReceived.Subscribe(this, &RewardedMaxApplovin::OnRewarded);
        connections += events.RevenuePaid.Subscribe(this, &RewardedMaxApplovin::OnAdRevenuePaidEvent);
        _isInitialized = true;
    }
    // The flags are reset after the request: the SDK never answers from inside it.
    MediationSdk::LoadRewardedAd(_adsId);
    _isClosed = false;
    _isOpened = false;
    _isLoaded = false;
    _isFailed = false;
    _isRewarded = false;
}

void RewardedMaxApplovin::Show()
{
    if (!_isLoaded)
        return;
    _isRewarded = false;
    _isClosed = false;
    MediationSdk::ShowRewardedAd(_adsId);
}

void RewardedMaxApplovin::OnLoaded(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Video loaded" + _adsId);
    _isLoaded = true;
    _isFailed = false;
}

void RewardedMaxApplovin::OnFailed(std::string adUnitId, Engine::AdSdk::AdError)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Video failed " + _adsId);
    _isLoaded = false;
    _isFailed = true;
}

void RewardedMaxApplovin::OnDisplayFailed(std::string adUnitId, Engine::AdSdk::AdError, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Video failed " + _adsId);
    _isLoaded = false;
    _isFailed = true;
}

void RewardedMaxApplovin::OnClick(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (IsOurs(adUnitId))
        AdReporting::CountClick();
}

void RewardedMaxApplovin::OnDisplayed(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Rewarded displayed " + _adsId);
    AdReporting::CountDisplay();
    _isFailed = false;
    _isClosed = false;
    _isOpened = true;
    _isLoaded = false;
}

void RewardedMaxApplovin::OnClosed(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Video closed " + _adsId);
    _isClosed = true;
    _isLoaded = false;
    _isFailed = false;
}

void RewardedMaxApplovin::OnRewarded(std::string adUnitId, Engine::AdSdk::AdReward, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Video rewarded " + _adsId);
    _isRewarded = true;
}

void RewardedMaxApplovin::OnAdRevenuePaidEvent(std::string adUnitId, Engine::AdSdk::AdInfo adInfo)
{
    if (IsOurs(adUnitId))
        AdReporting::ForwardRevenue("rewarded", adInfo);
}

} // namespace Ads
