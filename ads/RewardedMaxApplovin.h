#pragma once
// The rewarded unit over the ad SDK: loads on Preload, shows a loaded ad, and keeps the flags the ad
// scheduler polls, among them whether the last shown ad granted its reward. Its SDK handlers are
// subscribed once, on the first Preload that finds the unit not loaded.

#include <string>

#include "ads/FullScreenUnit.h"
#include "ads/IRewardedVideo.h"
#include "platform/ads/AdReward.h"

namespace Ads {

class RewardedMaxApplovin final : public IRewardedVideo, private FullScreenUnit {
public:
    RewardedMaxApplovin(std::string adsId, float requestTime);

    void Preload() override;
    void Show() override;
    bool IsReady() const override { return _isLoaded; }
    bool IsFailed() const override { return _isFailed; }
    bool IsClosed() const override { return _isClosed; }
    bool IsRewarded() const override { return _isRewarded; }
    float TimeRequest() const override { return _timeRequest; }

private:
    void OnRewarded(std::string adUnitId, Engine::AdSdk::AdReward reward, Engine::AdSdk::AdInfo adInfo);

    bool _isRewarded = false;
};

} // namespace Ads
