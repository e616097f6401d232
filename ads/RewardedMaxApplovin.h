#pragma once
// The rewarded unit over the ad SDK: loads on Preload, shows a loaded ad, and keeps the flags the ad
// scheduler polls, among them whether the last shown ad granted its reward. Its SDK handlers are
// subscribed once, on the first Preload that finds the unit not loaded.

#include <string>

#include "ads/IRewardedVideo.h"
#include "platform/ads/AdError.h"
#include "platform/ads/AdInfo.h"
#include "platform/events/Connection.h"
#include "platform/ads/AdReward.h"

namespace Ads {

class RewardedMaxApplovin final : public IRewardedVideo {
public:
    RewardedMaxApplovin(std::string adsId, float requestTime);
    RewardedMaxApplovin(const RewardedMaxApplovin&) = delete;
    RewardedMaxApplovin& operator=(const RewardedMaxApplovin&) = delete;

    void Preload() override;
    void Show() override;
    bool IsReady() const override { return _isLoaded; }
    bool IsFailed() const override { return _isFailed; }
    bool IsClosed() const override { return _isClosed; }
    bool IsRewarded() const override { return _isRewarded; }
    float TimeRequest() const override { return _timeRequest; }

private:
    void OnLoaded(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnFailed(std::string adUnitId, Engine::AdSdk::AdError error);
    void OnDisplayFailed(std::string adUnitId, Engine::AdSdk::AdError error, Engine::AdSdk::AdInfo adInfo);
    void OnClick(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnDisplayed(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnClosed(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    void OnRewarded(std::string adUnitId, Engine::AdSdk::AdReward reward, Engine::AdSdk::AdInfo adInfo);
    void OnAdRevenuePaidEvent(std::string adUnitId, Engine::AdSdk::AdInfo adInfo);
    bool IsOurs(const std::string& adUnitId) const { return adUnitId == _adsId; }

    bool _isOpened = false;
    bool _isLoaded = false;
    bool _isFailed = false;
    bool _isRewarded = false;
    bool _isClosed = false;
    std::string _adsId;
    bool _isInitialized = false;
    float _timeRequest;
    // The SDK handlers, subscribed once; a unit that goes earlier than the run (a test, a reset) leaves
    // none behind.
    Engine::ScopedConnections connections;
};

} // namespace Ads
