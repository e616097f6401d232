#include "ads/InterstitialMaxApplovin.h"

#include <utility>

#include "ads/AdReporting.h"
#include "platform/services/Log.h"
#include "platform/ads/MediationSdk.h"

using Engine::AdSdk::MediationSdk;

namespace Ads {

InterstitialMaxApplovin::InterstitialMaxApplovin(std::string adsId, float requestTime)
    : _adsId(std::move(adsId)), _timeRequest(requestTime)
{
}

void InterstitialMaxApplovin::Preload()
{
    if (_isLoaded)
        return;
    if (!_isInitialized) {
        auto& events = MediationSdk::InterstitialEvents();
        connections += events.Loaded.Subscribe(this, &InterstitialMaxApplovin::OnLoaded);
        connections += events.LoadFailed.Subscribe(this, &InterstitialMaxApplovin::OnFailed);
        connections += events.DisplayFailed.Subscribe(this, &InterstitialMaxApplovin::OnDisplayFailed);
        connections += events.Displayed.Subscribe(this, &InterstitialMaxApplovin::OnDisplayed);
        connections += events.Hidden.Subscribe(this, &InterstitialMaxApplovin::OnDismissed);
        connections += events.Clicked.Subscribe(this, &InterstitialMaxApplovin::OnClick);
        connections += events.RevenuePaid.Subscribe(this, &InterstitialMaxApplovin::OnAdRevenuePaidEvent);
        _isInitialized = true;
    }
    _isLoaded = false;
    _isOpened = false;
    _isFailed = false;
    _isClosed = false;
    MediationSdk::LoadInterstitial(_adsId);
}

void InterstitialMaxApplovin::Show()
{
    if (!_isLoaded)
        return;
    MediationSdk::ShowInterstitial(_adsId);
    _isFailed = false;
    _isLoaded = false;
}

void InterstitialMaxApplovin::OnLoaded(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Interstitial loaded" + _adsId);
    _isFailed = false;
    _isLoaded = true;
}

void InterstitialMaxApplovin::OnFailed(std::string adUnitId, Engine::AdSdk::AdError)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Interstitial failed " + _adsId);
    _isLoaded = false;
    _isOpened = false;
    _isFailed = true;
}

void InterstitialMaxApplovin::OnDisplayFailed(std::string adUnitId, Engine::AdSdk::AdError, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Interstitial failed to display " + _adsId);
    _isLoaded = false;
    _isOpened = false;
    _isFailed = true;
}

void InterstitialMaxApplovin::OnDisplayed(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Interstitial displayed " + _adsId);
    AdReporting::CountDisplay();
    _isClosed = false;
    _isLoaded = false;
    _isOpened = true;
    _isFailed = false;
}

void InterstitialMaxApplovin::OnDismissed(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Engine::Log::Info("Max Applovin Interstitial dismissed " + _adsId);
    _isLoaded = false;
    _isOpened = false;
    _isFailed = false;
    _isClosed = true;
}

void InterstitialMaxApplovin::OnClick(std::string adUnitId, Engine::AdSdk::AdInfo)
{
    if (IsOurs(adUnitId))
        AdReporting::CountClick();
}

void InterstitialMaxApplovin::OnAdRevenuePaidEvent(std::string adUnitId, Engine::AdSdk::AdInfo adInfo)
{
    if (IsOurs(adUnitId))
        AdReporting::ForwardRevenue("inter", adInfo);
}

} // namespace Ads
