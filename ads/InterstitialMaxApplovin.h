#pragma once
// The interstitial unit over the ad SDK: loads on Preload, shows a loaded ad once, and keeps the
// flags the ad scheduler polls. Its SDK handlers are subscribed once, on the first Preload.

#include <string>

#include "ads/IInterstitial.h"
#include "platform/ads/AdError.h"
#include "platform/ads/AdInfo.h"
#include "platform/events/Connection.h"

namespace Ads {

class InterstitialMaxApplovin final : public IInterstitial {
public:
    InterstitialMaxApplovin(std::string adsId, float requestTime);
    InterstitialMaxApplovin(const InterstitialMaxApplovin&) = delete;
    InterstitialMaxApplovin& operator=(const InterstitialMaxApplovin&) = delete;

    void Preload() override;
    void Show() override;
    bool IsReady() const override { return _isLoaded; }
    bool IsFailed() const override { return _isFailed; }
    bool IsClosed() const override { return _isClosed; }
    float TimeRequest() const override { return _timeRequest; }

private:
    void OnLoaded(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnFailed(std::string adUnitId, Engine::AdSdk::AdError error);
    void OnDisplayFailed(std::string adUnitId, Engine::AdSdk::AdError error, Engine::AdSdk::AdInfo adInfo);
    void OnDisplayed(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnDismissed(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnClick(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnAdRevenuePaidEvent(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    bool IsOurs(const std::string& adUnitId) const { return adUnitId == _adsId; }

    bool _isOpened = false;
    bool _isFailed = false;
    bool _isLoaded = false;
    bool _isInitialized = false;
    bool _isClosed = false;
    std::string _adsId;
    float _timeRequest;
    // The SDK handlers, subscribed once; a unit that goes earlier than the run (a test, a reset) leaves
    // none behind.
    Engine::ScopedConnections connections;
};

} // namespace Ads
