/*
 * Requests and shows rewarded ads, adding a reward flag to the inherited ones. The SDK reports the
 * reward in a callback separate from the close, so the scheduler reads IsRewarded once IsClosed is
 * true. The flag then holds until the next request or Show.
 */
#include "ads/RewardedMaxApplovin.h"

#include <utility>

#include "platform/ads/MediationSdk.h"
#include "platform/services/Log.h"

using Engine::AdSdk::MediationSdk;

namespace Ads {

namespace {

constexpr FullScreenUnit::Lines RewardedLines{
    .loaded = "Max Applovin Video loaded",
    .failed = "Max Applovin Video failed ",
    .displayFailed = "Max Applovin Video failed ",
    .displayed = "Max Applovin Rewarded displayed ",
    .closed = "Max Applovin Video closed ",
    .revenueFormat = "rewarded",
};

} // namespace

RewardedMaxApplovin::RewardedMaxApplovin(std::string adsId, float requestTime)
    : FullScreenUnit(std::move(adsId), requestTime, RewardedLines)
{
}

void RewardedMaxApplovin::Preload()
{
    Engine::Log::Info(std::string("Max Applovin Video") + (_isLoaded ? "True" : "False"));
    if (_isLoaded)
        return;
    if (!_isInitialized) {
        auto& events = MediationSdk::RewardedEvents();
        HearSdk(events);
        // The shared HearSdk leaves out the reward event, which only this format has; the same
        // guard keeps it to one subscription.
        connections += events.RewardReceived.Subscribe(this, &RewardedMaxApplovin::OnRewarded);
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
    // Cleared before the SDK call, so a reward from an earlier ad cannot count for this one.
    _isRewarded = false;
    _isClosed = false;
    MediationSdk::ShowRewardedAd(_adsId);
}

void RewardedMaxApplovin::OnRewarded(std::string adUnitId, Engine::AdSdk::AdReward, Engine::AdSdk::AdInfo)
{
    if (!IsOurs(adUnitId))
        return;
    Say("Max Applovin Video rewarded ");
    // Only records the reward; the scheduler raises the reward event after it has seen the ad
    // closed.
    _isRewarded = true;
}

} // namespace Ads
