/*
 * Requests and shows interstitials through the mediation SDK, resetting the flags for each request
 * and leaving their later changes to the inherited callbacks.
 */
#include "ads/InterstitialMaxApplovin.h"

#include <utility>

#include "platform/ads/MediationSdk.h"

using Engine::AdSdk::MediationSdk;

namespace Ads {

namespace {

constexpr FullScreenUnit::Lines InterstitialLines{
    .loaded = "Max Applovin Interstitial loaded",
    .failed = "Max Applovin Interstitial failed ",
    .displayFailed = "Max Applovin Interstitial failed to display ",
    .displayed = "Max Applovin Interstitial displayed ",
    .closed = "Max Applovin Interstitial dismissed ",
    .revenueFormat = "inter",
};

} // namespace

InterstitialMaxApplovin::InterstitialMaxApplovin(std::string adsId, float requestTime)
    : FullScreenUnit(std::move(adsId), requestTime, InterstitialLines)
{
}

void InterstitialMaxApplovin::Preload()
{
    if (_isLoaded)
        return;
    if (!_isInitialized) {
        // Subscribed before the first request, so that its answer is heard.
        HearSdk(MediationSdk::InterstitialEvents());
        _isInitialized = true;
    }
    _isLoaded = false;
    _isOpened = false;
    _isFailed = false;
    // If the previous ad's close stayed set, the scheduler's check of the next ad would end at its
    // first poll.
    _isClosed = false;
    MediationSdk::LoadInterstitial(_adsId);
}

void InterstitialMaxApplovin::Show()
{
    if (!_isLoaded)
        return;
    MediationSdk::ShowInterstitial(_adsId);
    _isFailed = false;
    // Cleared without waiting for the display callback, so a second Show does nothing.
    _isLoaded = false;
}

} // namespace Ads
