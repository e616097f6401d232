/*
 * Plays an ad network inside the game: requests change one shared state or add a timed load, and
 * Pump, run once a frame, turns whatever is due into callbacks. InitializeSdk has to come first,
 * and loads, displays and new banners fail with NotInitialized until its waiting time is over. The
 * request methods queue their callbacks rather than call subscribers, so an answer arrives on a
 * later frame. A full-screen ad is loaded, shown once and closed, with one on screen at a time
 * across both formats. A banner lives on and keeps loading fresh ads. Fills and display failures
 * are drawn at random from the rates in HouseAdSettings.
 */
#include "platform/ads/MediationSdk.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/time/Time.h"
#include "platform/objects/World.h"
#include "platform/ads/HouseAdCard.h"
#include "platform/ads/HouseBannerView.h"
#include "platform/services/ProcessState.h"

namespace Engine::AdSdk {
namespace {

// Frame times that add up to a wait (60 × 1/60 s) end it in that frame.
constexpr double TimeSlack = 1e-7;
constexpr std::size_t SdkKeyLength = 86;

// The frame is the one in which the callback was queued; Pump delivers it in a later one, so a
// caller has returned from its request before it hears the answer.
struct QueuedCallback {
    std::uint64_t frame = 0;
    std::function<void()> deliver;
};

// A load ends when the real time `due` is reached and the frame of the request has passed. The
// second condition keeps a load of 0 seconds from ending in its own frame.
struct PendingLoad {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitIdentifier;
    double due = 0;
    std::uint64_t frame = 0;
    // A banner's fresh ad, which waits while the banner is hidden.
    bool refresh = false;
};

// At most one of the two is set: a load starts only when no ad is held, and its end clears
// `loading` before storing the ad. With neither set, nothing was requested, the load failed or the
// ad was used up.
struct FullScreenUnit {
    bool loading = false;
    std::optional<AdInfo> loaded;
};

// `ad` is the latest ad that was filled and survives failed refreshes and hiding. The view can be
// destroyed from outside, so its handle is checked at each use.
struct BannerUnit {
    bool visible = false;
    std::optional<AdInfo> ad;
    Handle<HouseBannerView> view;
};

// `shownAt` is the real time at which the reward countdown began, and `rewardGranted` keeps Pump
// from granting the reward again on the following frames.
struct ShownAd {
    AdInfo ad;
    double shownAt = 0;
    bool rewardGranted = false;
    Handle<HouseAdCard> card;
};

enum class StartUp { NotStarted, Initializing, Initialized };

// Everything a world reset forgets; the callback lists are kept, their subscribers leave on their own.
struct SdkState {
    std::optional<HouseAdSettings> settings;
    std::string sdkKey;
    StartUp startUp = StartUp::NotStarted;
    double initializedAt = 0;
    std::uint64_t initializeFrame = 0;
    std::map<std::string, FullScreenUnit> interstitials;
    std::map<std::string, FullScreenUnit> rewardedAds;
    std::map<std::string, BannerUnit> banners;
    std::vector<PendingLoad> loads;
    std::vector<QueuedCallback> queue;
    std::optional<ShownAd> shown;
    int servedAds = 0;
};

struct Callbacks {
    Event<SdkConfiguration> initialized;
    BannerCallbacks banner;
    FullScreenAdCallbacks interstitial;
    RewardedAdCallbacks rewarded;
};

void DisconnectAll(FullScreenAdCallbacks& events)
{
    events.Loaded.DisconnectAll();
    events.LoadFailed.DisconnectAll();
    events.Displayed.DisconnectAll();
    events.DisplayFailed.DisconnectAll();
    events.Hidden.DisconnectAll();
    events.Clicked.DisconnectAll();
    events.RevenuePaid.DisconnectAll();
}

// The lists live apart from SdkState so that replacing the state on a world reset leaves the
// subscribers connected; the function registered here is what empties them.
Callbacks& Events()
{
    static Callbacks callbacks;
    static const ProcessState::Registration registration{"MediationSdk callbacks", [] {
        callbacks.initialized.DisconnectAll();
        callbacks.banner.Loaded.DisconnectAll();
        callbacks.banner.LoadFailed.DisconnectAll();
        callbacks.banner.Clicked.DisconnectAll();
        callbacks.banner.RevenuePaid.DisconnectAll();
        DisconnectAll(callbacks.interstitial);
        DisconnectAll(callbacks.rewarded);
        // DisconnectAll sees the rewarded callbacks as their full-screen base, so the event that
        // only they have needs its own line.
        callbacks.rewarded.RewardReceived.DisconnectAll();
    }};
    return callbacks;
}

void Pump();

// Every use of the SDK comes through here, so the first one also hooks Pump into the frame loop. A
// reset assigns a fresh state in place: the address stays the same, but ads, banners, loads and
// queued callbacks are gone.
SdkState& State()
{
    static SdkState state;
    static const ProcessState::Registration registration{"MediationSdk", ProcessState::Scope::World,
                                                         [] { state = SdkState{}; }};
    // The SDK answers on every frame, whatever the scene. A process reset forgets the world's frame
    // callbacks; the connection then reads as disconnected and the next use adds the pump again.
    static ScopedConnection pumping;
    if (!pumping)
        pumping = World::AddFrameCallback(FrameStage::Input, [] { Pump(); });
    return state;
}

// The build settings are read at the first need and then kept. SetHouseAdSettings fills the same
// slot, so settings given earlier mean that the build settings are not read at all.
const HouseAdSettings& House()
{
    auto& state = State();
    if (!state.settings)
        state.settings = HouseAdSettings::FromBuildSettings();
    return *state.settings;
}

double Now() { return Time::RealtimeSinceStartup(); }

// A handler's exception is logged and the other callbacks still arrive.
void Deliver(const std::function<void()>& callback)
{
    try {
        callback();
    } catch (const std::exception& error) {
        Log::Error(std::string("Ad SDK: exception in a callback: ") + error.what());
    } catch (...) {
        Log::Error("Ad SDK: exception in a callback");
    }
}

// Stamping the current frame while appending keeps the queue ordered by frame, which Pump relies
// on when it cuts off the front part.
void Queue(std::function<void()> callback) { State().queue.push_back({Time::FrameCount(), std::move(callback)}); }

// Rates of 1 and 0 are settled without drawing a number, so they are certain whatever
// Random::Value returns. In between, a rate of 0.25 succeeds for values below 0.25.
bool Chance(float rate)
{
    if (rate >= 1)
        return true;
    if (rate <= 0)
        return false;
    return Random::Value() < rate;
}

const char* FormatName(AdFormat format)
{
    switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    }
    return "ad";
}

// The counter is shared by all formats and makes the creative identifier unique until a world
// reset: an interstitial served first is "house-interstitial-1", a banner after it
// "house-banner-2". The placement stays empty until the ad is shown.
AdInfo NewAd(AdFormat format, const std::string& adUnitIdentifier)
{
    const HouseAdSettings& house = House();
    AdInfo ad;
    ad.adUnitIdentifier = adUnitIdentifier;
    ad.format = format;
    ad.networkName = house.networkName;
    ad.creativeIdentifier = std::string("house-") + FormatName(format) + "-" + std::to_string(++State().servedAds);
    ad.revenue = format == AdFormat::Banner         ? house.bannerRevenue
                 : format == AdFormat::Interstitial ? house.interstitialRevenue
                                                    : house.rewardedRevenue;
    return ad;
}

// Stands in where a display fails before there is an ad: it has no creative identifier and no
// revenue, and it does not advance the counter.
AdInfo UnservedAd(AdFormat format, const std::string& adUnitIdentifier)
{
    AdInfo ad;
    ad.adUnitIdentifier = adUnitIdentifier;
    ad.format = format;
    ad.networkName = House().networkName;
    return ad;
}

FullScreenAdCallbacks& FullScreenEvents(AdFormat format)
{
    return format == AdFormat::Rewarded ? static_cast<FullScreenAdCallbacks&>(Events().rewarded)
                                        : Events().interstitial;
}

std::map<std::string, FullScreenUnit>& Units(AdFormat format)
{
    return format == AdFormat::Rewarded ? State().rewardedAds : State().interstitials;
}

// Start-up is checked first, so an empty identifier sent too early is reported as NotInitialized.
std::optional<AdError> CheckRequest(const std::string& adUnitIdentifier)
{
    if (State().startUp != StartUp::Initialized)
        return AdError{AdError::Code::NotInitialized, "The ad SDK has not finished starting up"};
    if (adUnitIdentifier.empty())
        return AdError{AdError::Code::InvalidAdUnit, "The ad unit identifier is empty"};
    return std::nullopt;
}

bool IsWellFormedSdkKey(const std::string& key)
{
    return key.size() == SdkKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
               // std::isalnum is undefined for negative values, which a plain char can hold for
               // bytes above 127, hence the cast.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

void LoadFullScreen(AdFormat format, const std::string& adUnitIdentifier)
{
    if (auto error = CheckRequest(adUnitIdentifier)) {
        Queue([format, adUnitIdentifier, error = *error] { FullScreenEvents(format).LoadFailed(adUnitIdentifier, error); });
        return;
    }
    // Creates the unit on its first request. This comes after the check, so a refused identifier
    // leaves no entry behind.
    FullScreenUnit& unit = Units(format)[adUnitIdentifier];
    if (unit.loading)
        return; // the running load reports for both requests
    // A unit holds one ad at a time. Asking again reports the ad already held and starts no new
    // load.
    if (unit.loaded) {
        Queue([format, adUnitIdentifier, ad = *unit.loaded] { FullScreenEvents(format).Loaded(adUnitIdentifier, ad); });
        return;
    }
    unit.loading = true;
    State().loads.push_back({format, adUnitIdentifier, Now() + House().loadSeconds, Time::FrameCount(), false});
}

void ShowFullScreen(AdFormat format, const std::string& adUnitIdentifier, const std::string& placement)
{
    auto& state = State();
    // The outer lambda refers to the caller's identifier, which is fine while ShowFullScreen runs;
    // the inner one outlives the call and therefore takes its own copy.
    auto fail = [format, &adUnitIdentifier](AdError error, AdInfo ad) {
        Queue([format, adUnitIdentifier, error, ad] {
            FullScreenEvents(format).DisplayFailed(adUnitIdentifier, error, ad);
        });
    };
    if (auto error = CheckRequest(adUnitIdentifier)) {
        fail(*error, UnservedAd(format, adUnitIdentifier));
        return;
    }
    auto& units = Units(format);
    auto found = units.find(adUnitIdentifier);
    if (found == units.end() || !found->second.loaded) {
        fail({AdError::Code::NotReady, "No ad is loaded for this ad unit"}, UnservedAd(format, adUnitIdentifier));
        return;
    }
    // The checks up to here leave the loaded ad in place, so it can still be shown once the other
    // ad has closed. From the next step on it is spent, even when the display fails.
    if (state.shown) {
        fail({AdError::Code::AlreadyShowing, "Another full-screen ad is on screen"}, *found->second.loaded);
        return;
    }
    AdInfo ad = *found->second.loaded;
    found->second.loaded.reset(); // an ad is shown once, whatever comes of it
    ad.placement = placement;
    if (Chance(House().displayFailureRate)) {
        fail({AdError::Code::DisplayFailed, "The house ad could not be displayed"}, ad);
        return;
    }
    HouseAdCard* card = HouseAdCard::Create(format);
    // Rounded up, so a run of 4.2 seconds starts its countdown at 5.
    if (format == AdFormat::Rewarded)
        card->SetSecondsToReward(static_cast<int>(std::ceil(House().rewardSeconds)));
    // Set at once, so IsShowingAd is true as soon as the call returns, while Displayed and then
    // RevenuePaid follow on a later frame in the order queued below.
    state.shown = ShownAd{ad, Now(), false, card};
    Queue([format, adUnitIdentifier, ad] { FullScreenEvents(format).Displayed(adUnitIdentifier, ad); });
    Queue([format, adUnitIdentifier, ad] { FullScreenEvents(format).RevenuePaid(adUnitIdentifier, ad); });
}

// The outcome of one load; the callbacks are collected to be delivered after every state change.
void CompleteLoad(const PendingLoad& load, std::vector<std::function<void()>>& outcomes)
{
    auto& state = State();
    // `id` refers into the caller's list of finished loads, not into state.loads, so it stays
    // valid when the refresh below appends there.
    const std::string& id = load.adUnitIdentifier;
    if (load.format == AdFormat::Banner) {
        auto found = state.banners.find(id);
        if (found == state.banners.end())
            return;
        BannerUnit& unit = found->second;
        if (Chance(House().fillRate)) {
            AdInfo ad = NewAd(AdFormat::Banner, id);
            unit.ad = ad;
            if (HouseBannerView* view = unit.view.Get())
                view->SetCreativeShown(true);
            outcomes.push_back([id, ad] { Events().banner.Loaded(id, ad); });
            // An ad earns when it is seen. One that arrives while the banner is hidden is paid for
            // by ShowBanner instead.
            if (unit.visible)
                outcomes.push_back([id, ad] { Events().banner.RevenuePaid(id, ad); });
        } else {
            // A failed refresh leaves the ad on screen that is there, as ad networks do.
            outcomes.push_back([id] { Events().banner.LoadFailed(id, {AdError::Code::NoFill, "No fill"}); });
        }
        // Scheduled after a failed load too, so an empty banner gets another try. With 30 seconds,
        // a load that ends at 10 s is followed by one due at 40 s; with 0 there is no further
        // load.
        if (House().bannerRefreshSeconds > 0)
            state.loads.push_back(
                {AdFormat::Banner, id, Now() + House().bannerRefreshSeconds, Time::FrameCount(), true});
        return;
    }
    auto& units = Units(load.format);
    auto found = units.find(id);
    if (found == units.end() || !found->second.loading)
        return;
    found->second.loading = false;
    const AdFormat format = load.format;
    if (Chance(House().fillRate)) {
        AdInfo ad = NewAd(format, id);
        found->second.loaded = ad;
        outcomes.push_back([format, id, ad] { FullScreenEvents(format).Loaded(id, ad); });
    } else {
        outcomes.push_back([format, id] { FullScreenEvents(format).LoadFailed(id, {AdError::Code::NoFill, "No fill"}); });
    }
}

// Collects the frame's callbacks first: those queued earlier, then start-up, finished loads and
// the ad on screen. They are delivered at the very end, because a handler may call the SDK again
// and change the queue, the loads or the shown ad, which must not happen while they are being
// walked. What a handler queues waits for the next frame.
void Pump()
{
    auto& state = State();
    const std::uint64_t frame = Time::FrameCount();
    const double now = Now();

    // Callbacks queued in earlier frames sit at the front; later ones wait for the next frame.
    const auto firstLater = std::find_if(state.queue.begin(), state.queue.end(),
                                         [frame](const QueuedCallback& queued) { return queued.frame >= frame; });
    std::vector<QueuedCallback> due(std::make_move_iterator(state.queue.begin()), std::make_move_iterator(firstLater));
    state.queue.erase(state.queue.begin(), firstLater);

    std::vector<std::function<void()>> outcomes;
    for (auto& queued : due)
        outcomes.push_back(std::move(queued.deliver));

    // The frame test makes the initialized event come at least one frame after InitializeSdk, even
    // with a waiting time of 0.
    if (state.startUp == StartUp::Initializing && frame > state.initializeFrame &&
        now + TimeSlack >= state.initializedAt) {
        state.startUp = StartUp::Initialized;
        outcomes.push_back([] { Events().initialized(MediationSdk::GetSdkConfiguration()); });
    }

    std::vector<PendingLoad> finished;
    auto isDue = [&](const PendingLoad& load) {
        if (frame <= load.frame || now + TimeSlack < load.due)
            return false;
        if (!load.refresh)
            return true;
        auto banner = state.banners.find(load.adUnitIdentifier);
        // A refresh that fell due while the banner was hidden runs on the first frame after it is
        // shown. Without a banner the load counts as due, so it leaves the list and CompleteLoad
        // ignores it.
        return banner == state.banners.end() || banner->second.visible;
    };
    // Due loads are moved out before any is completed, since CompleteLoad may append a refresh to
    // this same list and so invalidate the iterator.
    for (auto it = state.loads.begin(); it != state.loads.end();) {
        if (isDue(*it)) {
            finished.push_back(std::move(*it));
            it = state.loads.erase(it);
        } else {
            ++it;
        }
    }
    for (const PendingLoad& load : finished)
        CompleteLoad(load, outcomes);

    if (state.shown) {
        ShownAd& shown = *state.shown;
        HouseAdCard* card = shown.card.Get();
        if (!card) {
            // Something else destroyed the card: the ad is gone, as if closed.
            const AdInfo ad = shown.ad;
            // `shown` refers into the optional emptied here, which is why the ad was copied first.
            state.shown.reset();
            outcomes.push_back([ad] { FullScreenEvents(ad.format).Hidden(ad.adUnitIdentifier, ad); });
        } else if (shown.ad.format == AdFormat::Rewarded && !shown.rewardGranted) {
            // An ad shown at 100 s with 5 seconds to run has 2.7 left at 102.3 s and displays 3;
            // at 105 s nothing is left and the reward is granted.
            const double left = shown.shownAt + House().rewardSeconds - now;
            if (left <= TimeSlack) {
                shown.rewardGranted = true;
                card->SetSecondsToReward(0);
                card->ShowCloseButton(true);
                const AdInfo ad = shown.ad;
                outcomes.push_back([ad] {
                    Events().rewarded.RewardReceived(ad.adUnitIdentifier, AdReward{"house reward", 1}, ad);
                });
            } else {
                // Without the slack, a rounding error that leaves 2.00000001 seconds would display
                // 3 instead of 2.
                card->SetSecondsToReward(static_cast<int>(std::ceil(left - TimeSlack)));
            }
        }
    }

    for (const auto& outcome : outcomes)
        Deliver(outcome);
}

} // namespace

// The key is only looked at by InitializeSdk, so it has to be set before that call to avoid the
// warning there.
void MediationSdk::SetSdkKey(const std::string& key) { State().sdkKey = key; }

void MediationSdk::InitializeSdk()
{
    auto& state = State();
    if (state.startUp != StartUp::NotStarted) {
        Log::Warning("Ad SDK: InitializeSdk was called again; the SDK starts only once");
        return;
    }
    if (state.sdkKey.empty())
        Log::Warning("Ad SDK: no SDK key was set; the house network serves its ads without one");
    else if (!IsWellFormedSdkKey(state.sdkKey))
        Log::Warning("Ad SDK: the SDK key is not 86 letters, digits, hyphens or underscores; the house network "
                     "serves its ads anyway");
    // The key checks above only warn; start-up goes ahead in each case, and Pump completes it once
    // the time set below is reached.
    state.startUp = StartUp::Initializing;
    state.initializedAt = Now() + House().initializationSeconds;
    state.initializeFrame = Time::FrameCount();
}

bool MediationSdk::IsInitialized() { return State().startUp == StartUp::Initialized; }

Event<SdkConfiguration>& MediationSdk::InitializedEvent() { return Events().initialized; }

SdkConfiguration MediationSdk::GetSdkConfiguration() { return SdkConfiguration{House().countryCode}; }

void MediationSdk::CreateBanner(const std::string& adUnitIdentifier, BannerPosition position)
{
    auto& state = State();
    if (auto error = CheckRequest(adUnitIdentifier)) {
        Queue([adUnitIdentifier, error = *error] { Events().banner.LoadFailed(adUnitIdentifier, error); });
        return;
    }
    // A repeated creation makes no second view or load and raises no callback.
    if (auto found = state.banners.find(adUnitIdentifier); found != state.banners.end()) {
        Log::Warning("Ad SDK: a banner was created again for the same ad unit; only its position changes");
        if (HouseBannerView* view = found->second.view.Get())
            view->SetPosition(position);
        return;
    }
    BannerUnit& unit = state.banners[adUnitIdentifier];
    unit.view = HouseBannerView::Create(adUnitIdentifier, position);
    // The first load starts with the creation, not with ShowBanner, so the ad can be ready before
    // the banner is shown.
    state.loads.push_back({AdFormat::Banner, adUnitIdentifier, Now() + House().loadSeconds, Time::FrameCount(), false});
}

namespace {
// The pointer stays valid while other banners are added, since a std::map does not move its
// elements; a world reset ends it. `operation` serves only the text of the warning.
BannerUnit* FindBanner(const std::string& adUnitIdentifier, const char* operation)
{
    auto& banners = State().banners;
    auto found = banners.find(adUnitIdentifier);
    if (found == banners.end()) {
        Log::Warning(std::string("Ad SDK: ") + operation + " for an ad unit that has no banner; create it first");
        return nullptr;
    }
    return &found->second;
}
} // namespace

void MediationSdk::SetBannerBackgroundColor(const std::string& adUnitIdentifier, Color color)
{
    if (BannerUnit* unit = FindBanner(adUnitIdentifier, "SetBannerBackgroundColor"))
        if (HouseBannerView* view = unit->view.Get())
            view->SetBackgroundColor(color);
}

void MediationSdk::ShowBanner(const std::string& adUnitIdentifier)
{
    BannerUnit* unit = FindBanner(adUnitIdentifier, "ShowBanner");
    // Showing a visible banner again must do nothing, or the same display would be paid twice.
    // Hiding and showing it does count as a new impression of the ad.
    if (!unit || unit->visible)
        return;
    unit->visible = true;
    if (HouseBannerView* view = unit->view.Get())
        view->SetVisible(true);
    if (unit->ad)
        Queue([adUnitIdentifier, ad = *unit->ad] { Events().banner.RevenuePaid(adUnitIdentifier, ad); });
}

void MediationSdk::HideBanner(const std::string& adUnitIdentifier)
{
    BannerUnit* unit = FindBanner(adUnitIdentifier, "HideBanner");
    if (!unit)
        return;
    // The unit, its ad and its pending refresh remain; Pump holds the refresh back while this is
    // false.
    unit->visible = false;
    if (HouseBannerView* view = unit->view.Get())
        view->SetVisible(false);
}

BannerCallbacks& MediationSdk::BannerEvents() { return Events().banner; }

void MediationSdk::LoadInterstitial(const std::string& adUnitIdentifier)
{
    LoadFullScreen(AdFormat::Interstitial, adUnitIdentifier);
}

// Looks the unit up without creating it. The answer can be true while another ad is on screen, in
// which case showing this one fails with AlreadyShowing.
bool MediationSdk::IsInterstitialReady(const std::string& adUnitIdentifier)
{
    auto& units = State().interstitials;
    auto found = units.find(adUnitIdentifier);
    return found != units.end() && found->second.loaded.has_value();
}

void MediationSdk::ShowInterstitial(const std::string& adUnitIdentifier, const std::string& placement,
                                    const std::string& /*customData: house ads have no server-side rewards*/)
{
    ShowFullScreen(AdFormat::Interstitial, adUnitIdentifier, placement);
}

FullScreenAdCallbacks& MediationSdk::InterstitialEvents() { return Events().interstitial; }

void MediationSdk::LoadRewardedAd(const std::string& adUnitIdentifier)
{
    LoadFullScreen(AdFormat::Rewarded, adUnitIdentifier);
}

// Turns false as soon as ShowRewardedAd takes the ad, even if the display then fails.
bool MediationSdk::IsRewardedAdReady(const std::string& adUnitIdentifier)
{
    auto& units = State().rewardedAds;
    auto found = units.find(adUnitIdentifier);
    return found != units.end() && found->second.loaded.has_value();
}

void MediationSdk::ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement,
                                  const std::string& /*customData*/)
{
    ShowFullScreen(AdFormat::Rewarded, adUnitIdentifier, placement);
}

RewardedAdCallbacks& MediationSdk::RewardedEvents() { return Events().rewarded; }

HouseAdSettings MediationSdk::GetHouseAdSettings() { return House(); }

// Loads already waiting keep their due time, but the fill rate, failure rate and reward time are
// read when needed, so new values affect running loads and the ad on screen.
void MediationSdk::SetHouseAdSettings(const HouseAdSettings& settings) { State().settings = settings.Sanitized(); }

bool MediationSdk::IsShowingAd() { return State().shown.has_value(); }

// Can be null while IsShowingAd is still true: a card destroyed from outside is noticed by the
// next Pump.
HouseAdCard* MediationSdk::ShownAdCard()
{
    auto& shown = State().shown;
    return shown ? shown->card.Get() : nullptr;
}

HouseBannerView* MediationSdk::BannerView(const std::string& adUnitIdentifier)
{
    auto& banners = State().banners;
    auto found = banners.find(adUnitIdentifier);
    return found == banners.end() ? nullptr : found->second.view.Get();
}

// Closing a rewarded ad before its time is up forfeits the reward, because Pump grants it only
// while the ad is recorded as shown. That record is cleared at once, so another ad may be shown
// before Hidden arrives.
bool MediationSdk::CloseShownAd()
{
    auto& state = State();
    if (!state.shown)
        return false;
    const AdInfo ad = state.shown->ad;
    if (HouseAdCard* card = state.shown->card.Get())
        Destroy(&card->gameObject());
    state.shown.reset();
    Queue([ad] { FullScreenEvents(ad.format).Hidden(ad.adUnitIdentifier, ad); });
    return true;
}

// The ad stays on screen, and each further click is reported again.
bool MediationSdk::ClickShownAd()
{
    auto& state = State();
    if (!state.shown)
        return false;
    const AdInfo ad = state.shown->ad;
    Queue([ad] { FullScreenEvents(ad.format).Clicked(ad.adUnitIdentifier, ad); });
    return true;
}

bool MediationSdk::ClickBanner(const std::string& adUnitIdentifier)
{
    auto& banners = State().banners;
    auto found = banners.find(adUnitIdentifier);
    // A click counts only on a banner that is visible and has an ad; otherwise nothing is queued
    // and the result is false.
    if (found == banners.end() || !found->second.visible || !found->second.ad)
        return false;
    Queue([adUnitIdentifier, ad = *found->second.ad] { Events().banner.Clicked(adUnitIdentifier, ad); });
    return true;
}

} // namespace Engine::AdSdk
