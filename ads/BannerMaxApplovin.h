#pragma once
// The banner unit over the ad SDK. Preload creates the banner at the bottom of the screen, which the
// SDK then loads by itself; each loaded banner is announced with ActionController::BannerIsReadyToShow.
// Every Preload that gets past its loaded test subscribes the handlers again.

#include <string>

#include "ads/IBanner.h"
#include "platform/ads/AdError.h"
#include "platform/ads/AdInfo.h"
#include "platform/events/Connection.h"

namespace Ads {

class BannerMaxApplovin final : public IBanner {
public:
    BannerMaxApplovin(std::string adsId, float time, float requestTime);
    BannerMaxApplovin(const BannerMaxApplovin&) = delete;
    BannerMaxApplovin& operator=(const BannerMaxApplovin&) = delete;

    void Preload() override;
    void Show() override;
    void Hide() override;
    bool IsReady() const override { return _isLoad; }
    bool IsFailed() const override { return _isFailed; }
    float TimeShow() const override { return _timeShow; }
    float TimeRequest() const override { return _timeRequest; }

private:
    void OnClick(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnLoaded(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnAdRevenuePaidEvent(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnAdFailedToLoad(std::string adUnitId, Engine::AdSdk::AdError error);
    bool IsOurs(const std::string& adUnitId) const { return adUnitId == _adsId; }

    bool _isLoad = false;
    bool _isFailed = false;
    std::string _adsId;
    float _timeShow;
    float _timeRequest;
    // The SDK handlers of every Preload; a unit that goes earlier than the run (a test, a reset) leaves
    // none behind.
    Engine::ScopedConnections connections;
};

} // namespace Ads
