#pragma once
// The interstitial unit over the ad SDK: loads on Preload, shows a loaded ad once, and keeps the
// flags the ad scheduler polls. Its SDK handlers are subscribed once, on the first Preload.

#include <string>

#include "ads/FullScreenUnit.h"
#include "ads/IInterstitial.h"

namespace Ads {

class InterstitialMaxApplovin final : public IInterstitial, private FullScreenUnit {
public:
    InterstitialMaxApplovin(std::string adsId, float requestTime);

    void Preload() override;
    void Show() override;
    bool IsReady() const override { return _isLoaded; }
    bool IsFailed() const override { return _isFailed; }
    bool IsClosed() const override { return _isClosed; }
    float TimeRequest() const override { return _timeRequest; }
};

} // namespace Ads
