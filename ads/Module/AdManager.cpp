/*
 * Runs the life of the ads as routines over three units. LoadAd starts the SDK, whose ready
 * callback builds the units, starts a load loop for each full-screen one and begins the
 * interstitial countdown. Showing a full-screen ad starts a check routine that polls the unit's
 * flags, raises a closing event and then starts the next load, so load, show and close form a
 * ring. Show calls made before the SDK is ready find null units and show nothing.
 */
#include "ads/Module/AdManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "ads/BannerMaxApplovin.h"
#include "ads/InterstitialMaxApplovin.h"
#include "ads/RewardedMaxApplovin.h"
#include "hub/ActionController.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/ads/MediationSdk.h"

using Engine::Log::Info;
using Engine::AdSdk::MediationSdk;

namespace Ads::Module {

// The events are static, so subscribing to them needs no manager instance.
Engine::Event<> AdManager::Action_ShowRewardedVideo{Engine::WithDefaultHandler{}};
Engine::Event<> AdManager::Action_VideoIsRewarded{Engine::WithDefaultHandler{}};
Engine::Event<> AdManager::Action_VideoIsClosed{Engine::WithDefaultHandler{}};
Engine::Event<> AdManager::Action_AdIsClosed{Engine::WithDefaultHandler{}};
Engine::Event<std::string, std::string, Engine::AdSdk::AdInfo> AdManager::OnAdRevenuePaid{
    Engine::WithDefaultHandler{}};

namespace {

constexpr float ShowInterstitialDelay = 0.2f;
constexpr float InterstitialClosedPoll = 0.1f;
constexpr float RewardedClosedPoll = 0.5f;

// "Ads.BannerMaxApplovin": the class name with its namespaces, dotted as the game's logs have it.
std::string QualifiedName(const std::type_info& type)
{
    int status = 0;
    // Given a null buffer, __cxa_demangle allocates the result with malloc, which is why it is
    // released with free once copied. On failure the raw type name is used, and free accepts the
    // null pointer.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string full = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Built anew rather than replaced in place, which also keeps GCC 12's -O3 overlap warning quiet.
    std::string name;
    for (std::size_t i = 0; i < full.size(); ++i) {
        // At the last character compare looks only at what is left, so nothing is read past the
        // end. For "Ads::X" the first colon becomes a dot and the extra increment skips the
        // second, giving "Ads.X".
        if (full.compare(i, 2, "::") == 0) {
            name.push_back('.');
            ++i;
        } else {
            name.push_back(full[i]);
        }
    }
    return name;
}

// A closing event's listener that fails must not keep the unit from loading its next ad.
void RaiseClosing(const Engine::Event<>& event, const char* name)
{
    try {
        event();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("A listener of AdManager.") + name + " failed: " + error.what());
    } catch (...) {
        Engine::Log::Error(std::string("A listener of AdManager.") + name + " failed");
    }
}

} // namespace

void AdManager::Start()
{
    if (!IsRegisteredInstance())
        return;
    LoadAd();
}

void AdManager::OnDestroy()
{
    // Suspended routines and event handlers both refer to this object, so both are ended before it
    // goes.
    StopAllRoutines();
    connections.DisconnectAll();
}

void AdManager::LoadAd()
{
    // Start and outside callers may both arrive here; the flag lets the first one through, so the
    // SDK is started and the handlers are attached once.
    if (isInitialized)
        return;
    isInitialized = true;
    // Subscribed before InitializeSdk, so the report is heard even if it comes during that call.
    connections += MediationSdk::InitializedEvent().Subscribe(this, &AdManager::OnSdkInitialized);
    MediationSdk::SetSdkKey(Engine::Settings::Get("AdSdkKey"));
    MediationSdk::InitializeSdk();
    connections += ActionController::BannerIsReadyToShow.Subscribe(this, &AdManager::BannerShow);
}

void AdManager::OnSdkInitialized(Engine::AdSdk::SdkConfiguration)
{
    // The units must exist before the routines below start, because RequestLoad and RequestBanner
    // use them without a null test. The 10 is the request time, the seconds waited after a failed
    // load.
    _rewardedVideo = std::make_unique<RewardedMaxApplovin>(Engine::Settings::Get("AdUnitRewarded"), 10);
    _interstitial = std::make_unique<InterstitialMaxApplovin>(Engine::Settings::Get("AdUnitInterstitial"), 10);
    _banner = std::make_unique<BannerMaxApplovin>(Engine::Settings::Get("AdUnitBanner"), 30, 30);
    StartRoutine(RequestBanner(), "RequestBanner");
    StartLoad(InterstitialLoad);
    StartLoad(RewardedLoad);
    RestartCountdown();
}

// The load loop of a full-screen unit, the same for both: preload, wait for the unit's answer, and
// after a failure wait the unit's request time and start again. Only the lines, the flag and the
// routines' names differ.
struct AdManager::LoadLoop {
    const char* preloadLine;
    const char* readyLine;
    const char* requestRoutine;
    const char* waitRoutine;
    // A getter rather than a pointer, since these tables are static while the units are created
    // only when the SDK reports ready.
    IAdUnit* (*unit)(AdManager&);
    // Lets the one routine write isLoad or isLoadRewarded, whichever belongs to its unit.
    bool AdManager::*loaded;
};

const AdManager::LoadLoop AdManager::InterstitialLoad{
    "Preload inter", "Interstitial isReady", "RequestInter", "WaitTimeInter",
    [](AdManager& ads) -> IAdUnit* { return ads._interstitial.get(); }, &AdManager::isLoad};
const AdManager::LoadLoop AdManager::RewardedLoad{
    "Preload rewarded", "Rewarded isReady", "RequestRewarded", "WaitTimeRewarded",
    [](AdManager& ads) -> IAdUnit* { return ads._rewardedVideo.get(); }, &AdManager::isLoadRewarded};

void AdManager::StartLoad(const LoadLoop& loop) { StartRoutine(RequestLoad(loop), loop.requestRoutine); }

// The loop is held by reference across the suspension, so it must outlive the routine; the two
// static tables do.
Engine::Routine AdManager::RequestLoad(const LoadLoop& loop)
{
    Info(loop.preloadLine);
    IAdUnit* unit = loop.unit(*this);
    unit->Preload();
    // Preload only asks for an ad. The answer arrives through SDK callbacks that move the unit's
    // flags, and these are tested here until one is set.
    co_await Engine::WaitUntil([this, &loop] { return loop.unit(*this)->IsReady() || loop.unit(*this)->IsFailed(); });
    unit = loop.unit(*this);
    if (unit->IsReady()) {
        Info(loop.readyLine);
        this->*loop.loaded = true;
    } else if (unit->IsFailed()) {
        this->*loop.loaded = false;
        // The retry is a separate routine: this one ends here, and WaitToLoad starts a fresh
        // RequestLoad after its wait.
        StartRoutine(WaitToLoad(loop, unit->TimeRequest()), loop.waitRoutine);
    }
}

Engine::Routine AdManager::WaitToLoad(const LoadLoop& loop, float seconds)
{
    co_await Engine::WaitForSeconds(seconds);
    this->*loop.loaded = false;
    StartLoad(loop);
}

Engine::Routine AdManager::RequestBanner()
{
    _banner->Preload();
    _currentBanner = _banner.get();
    co_return;
}

void AdManager::ShowInterstitialAd()
{
    if (IsInterstitialReadyToShow())
        StartRoutine(ShowInterAfter(ShowInterstitialDelay), "Inter");
}

Engine::Routine AdManager::ShowInterAfter(float delay)
{
    co_await Engine::WaitForSeconds(delay);
    Inter();
}

void AdManager::Inter()
{
    Info("Show Interstitial");
    _interstitial->Show();
    isLoad = false;
    // A check still running from an earlier show would see this ad close as well and raise the
    // event a second time.
    StopRoutine(interstitialClosedCheck);
    interstitialClosedCheck = StartRoutine(CheckInterstitialIsClosed(), "CheckInterstitialIsClosed");
    RestartCountdown();
}

Engine::Routine AdManager::CheckInterstitialIsClosed()
{
    if (!_interstitial)
        co_return;
    while (true) {
        // Tested before the first wait, so a closed flag left from the previous ad would end the
        // check at once; the unit has to clear it when it shows.
        if (_interstitial->IsClosed() || _interstitial->IsFailed()) {
            // The event comes before the load, so listeners have run before the next Preload
            // touches the unit.
            RaiseClosing(Action_AdIsClosed, "Action_AdIsClosed");
            StartLoad(InterstitialLoad);
            co_return;
        }
        Info("Wait Interstitial");
        // Waits in real time, so noticing the close does not depend on game time running.
        co_await Engine::WaitForSecondsRealtime(InterstitialClosedPoll);
    }
}

void AdManager::InterstitialRewardedShow() { IntersitialRewarded(); }

void AdManager::IntersitialRewarded()
{
    // Only a loaded unit is asked for. The countdown is neither tested nor restarted on this path,
    // so an interstitial shown in place of a rewarded ad leaves the 120 s spacing as it was.
    if (!_interstitial || !_interstitial->IsReady())
        return;
    Info("Show Interstitial");
    _interstitial->Show();
    isLoad = false;
    StopRoutine(interstitialRewardedClosedCheck);
    interstitialRewardedClosedCheck =
        StartRoutine(CheckInterstitialRewardedIsClosed(), "CheckInterstitialRewardedIsClosed");
}

Engine::Routine AdManager::CheckInterstitialRewardedIsClosed()
{
    if (!_interstitial)
        co_return;
    while (true) {
        // An interstitial reports no reward of its own, so on this path its closing counts as one.
        if (_interstitial->IsClosed()) {
            RaiseClosing(Action_VideoIsRewarded, "Action_VideoIsRewarded");
            StartLoad(InterstitialLoad);
            co_return;
        }
        if (_interstitial->IsFailed()) {
            // Nothing was watched, so nothing is rewarded.
            RaiseClosing(Action_VideoIsClosed, "Action_VideoIsClosed");
            StartLoad(InterstitialLoad);
            co_return;
        }
        Info("Wait Interstitial");
        co_await Engine::WaitForSecondsRealtime(InterstitialClosedPoll);
    }
}

void AdManager::RewardedShow()
{
    // Asks the unit itself rather than isLoadRewarded, which turns true only once RequestLoad
    // resumes and sees the loaded ad.
    if (!_rewardedVideo || !_rewardedVideo->IsReady())
        return;
    Info("Show rewarded");
    _rewardedVideo->Show();
    // From here IsRewardedVideoLoad answers false until RequestLoad finds the next ad ready.
    isLoadRewarded = false;
    // Raised before the check starts, so listeners hear of the show before they hear of its end.
    RaiseClosing(Action_ShowRewardedVideo, "Action_ShowRewardedVideo");
    StopRoutine(videoRewardedCheck);
    videoRewardedCheck = StartRoutine(CheckVideoIsRewarded(), "CheckVideoIsRewarded");
}

Engine::Routine AdManager::CheckVideoIsRewarded()
{
    if (!_rewardedVideo)
        co_return;
    while (true) {
        if (_rewardedVideo->IsClosed()) {
            // The reward is looked at only after the close, so each closed ad raises one of the
            // two events and not both.
            if (_rewardedVideo->IsRewarded())
                RaiseClosing(Action_VideoIsRewarded, "Action_VideoIsRewarded");
            else
                RaiseClosing(Action_VideoIsClosed, "Action_VideoIsClosed");
            StartLoad(RewardedLoad);
            co_return;
        }
        if (_rewardedVideo->IsFailed()) {
            RaiseClosing(Action_VideoIsClosed, "Action_VideoIsClosed");
            StartLoad(RewardedLoad);
            co_return;
        }
        co_await Engine::WaitForSecondsRealtime(RewardedClosedPoll);
    }
}

bool AdManager::IsInterstitialReadyToShow() const { return IsInterstitialLoad() && currCountdownValue == 0; }

bool AdManager::IsInterstitialLoad() const { return _interstitial && _interstitial->IsReady(); }

bool AdManager::IsRewardedVideoLoad() const { return _rewardedVideo && isLoadRewarded; }

void AdManager::BannerShow()
{
    // IBanner has virtual methods, so typeid on the object gives its actual class. Without a
    // banner the name is logged as empty, as typeid on a null dereference would throw.
    Info("Current Banner " + (_currentBanner ? QualifiedName(typeid(*_currentBanner)) : std::string()));
    if (_currentBanner)
        _currentBanner->Show();
}

void AdManager::HideBanner()
{
    // Hiding is not remembered: the next banner that loads raises the ready event, and BannerShow
    // shows it.
    if (_currentBanner)
        _currentBanner->Hide();
}

void AdManager::RestartCountdown()
{
    // Two countdowns would each take 1 from the same value every second, so 120 would run out in
    // about 60 s.
    StopRoutine(countdown);
    countdown = StartRoutine(StartCountdown(interstitialDelay), "StartCountdown");
}

Engine::Routine AdManager::StartCountdown(float countdownValue)
{
    // Kept at 0 or above, so that any start value ends at exactly 0, which the show test asks for.
    currCountdownValue = std::max(countdownValue, 0.0f);
    while (currCountdownValue > 0) {
        co_await Engine::WaitForSeconds(1.0f);
        // A start of 2.5 goes to 1.5, 0.5 and then 0, taking three waits; a start of 0 or less
        // takes none.
        currCountdownValue = std::max(currCountdownValue - 1, 0.0f);
    }
}

} // namespace Ads::Module
