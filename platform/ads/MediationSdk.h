#pragma once
// The ad-mediation SDK the game's ad code talks to, here served by our own house ad network: a
// full-screen card and a banner strip promoting the game.
//
//   connections += MediationSdk::InitializedEvent().Subscribe(this, &AdManager::OnSdkInitialized);
//   MediationSdk::SetSdkKey(Settings::Get("AdSdkKey"));
//   MediationSdk::InitializeSdk();
//   ...
//   connections += MediationSdk::InterstitialEvents().Loaded.Subscribe(this, &FullScreenUnit::OnLoaded);
//   MediationSdk::LoadInterstitial(adUnit);      // Loaded or LoadFailed in a later frame
//   MediationSdk::ShowInterstitial(adUnit);      // Displayed and RevenuePaid, or DisplayFailed
//
// Every callback arrives on the main thread in a later frame than the call that caused it (callbacks
// are queued and delivered at the start of a frame, in the Input stage), never inside the call. Times
// are real time. How long loads take, how often they fill and how often displays fail are the house
// network's settings (HouseAdSettings), read from the build settings and changeable by tests.
//
// A full-screen ad stays on screen until the player closes it (the card's close button, or
// CloseShownAd); a rewarded one grants its reward after rewardSeconds and only then shows its close
// button. Closing it earlier ends it without a reward. No hidden callback follows a failed display.
// The SDK key is never logged, nor are the ad unit identifiers.

#include <string>

#include "platform/events/Event.h"
#include "platform/base/Math.h"
#include "platform/ads/AdFormat.h"
#include "platform/ads/BannerCallbacks.h"
#include "platform/ads/BannerPosition.h"
#include "platform/ads/FullScreenAdCallbacks.h"
#include "platform/ads/HouseAdSettings.h"
#include "platform/ads/RewardedAdCallbacks.h"
#include "platform/ads/SdkConfiguration.h"

namespace Engine::AdSdk {

class HouseAdCard;
class HouseBannerView;

class MediationSdk {
public:
    MediationSdk() = delete;

    // Start-up. The SDK starts once; loads and shows before it has reported ready fail.
    static void SetSdkKey(const std::string& key);
    static void InitializeSdk();
    static bool IsInitialized();
    static Event<SdkConfiguration>& InitializedEvent();
    // Read at the moment of asking: the country code can change while the game runs.
    static SdkConfiguration GetSdkConfiguration();

    // Banners. Creating a banner starts loading it; a visible banner loads a fresh ad every
    // bannerRefreshSeconds, each reported as loaded again.
    static void CreateBanner(const std::string& adUnitIdentifier, BannerPosition position);
    static void SetBannerBackgroundColor(const std::string& adUnitIdentifier, Color color);
    static void ShowBanner(const std::string& adUnitIdentifier);
    static void HideBanner(const std::string& adUnitIdentifier);
    static BannerCallbacks& BannerEvents();

    // Interstitials.
    static void LoadInterstitial(const std::string& adUnitIdentifier);
    static bool IsInterstitialReady(const std::string& adUnitIdentifier);
    static void ShowInterstitial(const std::string& adUnitIdentifier, const std::string& placement = {},
                                 const std::string& customData = {});
    static FullScreenAdCallbacks& InterstitialEvents();

    // Rewarded ads.
    static void LoadRewardedAd(const std::string& adUnitIdentifier);
    static bool IsRewardedAdReady(const std::string& adUnitIdentifier);
    static void ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement = {},
                               const std::string& customData = {});
    static RewardedAdCallbacks& RewardedEvents();

    // The house network's behaviour; set values are sanitized (and corrections logged).
    static HouseAdSettings GetHouseAdSettings();
    static void SetHouseAdSettings(const HouseAdSettings& settings);

    // The player's side of the ads, also used by tests. Each returns whether there was something to act on.
    static bool IsShowingAd();
    static HouseAdCard* ShownAdCard();
    static HouseBannerView* BannerView(const std::string& adUnitIdentifier);
    static bool CloseShownAd();
    static bool ClickShownAd();
    static bool ClickBanner(const std::string& adUnitIdentifier);
};

} // namespace Engine::AdSdk
