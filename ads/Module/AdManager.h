#pragma once
// The one place where the game decides about advertisements. A long-lived singleton: it starts the ad
// SDK once (on its first frame, or when LoadAd is called earlier), creates the three ad units when the
// SDK reports ready, keeps the interstitial and rewarded units loaded (a failed load is retried every
// TimeRequest seconds of game time, without limit), shows each banner that loads, and shows an
// interstitial only when one is loaded and the 120 s countdown (from SDK start-up and from each shown
// interstitial) has run out.
//
//   if (AdManager::Instance().IsInterstitialReadyToShow()) {
//       adClosed = AdManager::Action_AdIsClosed.Subscribe(this, &StartDialog::ShowButtons);
//       AdManager::Instance().ShowInterstitialAd();   // shown 0.2 s of game time later
//   }
//
// A shown full-screen ad is polled until the unit reports it closed, or failed: a display that fails
// ends the wait as a close does, so listeners of the closing events always hear the end of an ad.

#include <memory>
#include <string>

#include "ads/IBanner.h"
#include "ads/IInterstitial.h"
#include "ads/IRewardedVideo.h"
#include "core/MultiSceneSingletonGameObject.h"
#include "platform/events/Connection.h"
#include "platform/events/Event.h"
#include "platform/routines/Routine.h"
#include "platform/ads/AdInfo.h"
#include "platform/ads/SdkConfiguration.h"

namespace Ads::Module {

class AdManager : public CORE::MultiSceneSingletonGameObject<AdManager> {
public:
    // Each holds a do-nothing first handler.
    static Engine::Event<> Action_ShowRewardedVideo;
    // A rewarded ad closed after its reward; also an interstitial shown through InterstitialRewardedShow closed.
    static Engine::Event<> Action_VideoIsRewarded;
    // A rewarded ad (or an interstitial shown in its place) ended without a reward.
    static Engine::Event<> Action_VideoIsClosed;
    // An interstitial shown through ShowInterstitialAd closed or failed to display.
    static Engine::Event<> Action_AdIsClosed;
    // adFormat ("banner", "inter" or "rewarded"), countryCode, the SDK's record of the ad.
    static Engine::Event<std::string, std::string, Engine::AdSdk::AdInfo> OnAdRevenuePaid;

    void LoadAd();
    void ShowInterstitialAd();
    bool IsInterstitialReadyToShow() const;
    bool IsInterstitialLoad() const;
    void InterstitialRewardedShow();
    void RewardedShow();
    bool IsRewardedVideoLoad() const;
    void BannerShow();
    void HideBanner();

    Engine::Routine StartCountdown(float countdownValue);
    Engine::Routine CheckInterstitialIsClosed();
    Engine::Routine CheckInterstitialRewardedIsClosed();
    Engine::Routine CheckVideoIsRewarded();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnSdkInitialized(Engine::AdSdk::SdkConfiguration configuration);
    struct LoadLoop;
    static const LoadLoop InterstitialLoad;
    static const LoadLoop RewardedLoad;
    void StartLoad(const LoadLoop& loop);
    Engine::Routine RequestLoad(const LoadLoop& loop);
    Engine::Routine WaitToLoad(const LoadLoop& loop, float seconds);
    Engine::Routine ShowInterAfter(float delay);
    void Inter();
    void IntersitialRewarded();
    Engine::Routine RequestBanner();
    void RestartCountdown();

    std::unique_ptr<IInterstitial> _interstitial;
    std::unique_ptr<IRewardedVideo> _rewardedVideo;
    std::unique_ptr<IBanner> _banner;
    IBanner* _currentBanner = nullptr;
    bool isLoad = false;
    bool isLoadRewarded = false;
    bool isInitialized = false;
    float interstitialDelay = 120;
    float currCountdownValue = 0;

    Engine::RoutineHandle countdown;
    Engine::RoutineHandle interstitialClosedCheck;
    Engine::RoutineHandle interstitialRewardedClosedCheck;
    Engine::RoutineHandle videoRewardedCheck;
    // The SDK's start and the banner's loads, heard from LoadAd on.
    Engine::ScopedConnections connections;
};

} // namespace Ads::Module
