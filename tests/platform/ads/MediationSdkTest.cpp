/*
 * The tests run the static MediationSdk with its house ads through whole frames and compare the
 * callbacks that arrive with an exact expected list. The fixture sets the ad settings and steps
 * the frame driver, while a recorder subscribed to the SDK's events notes each callback with its
 * frame. A request such as a load or show is made first, then the test checks that nothing was
 * heard inside the call, steps, and reads the record. The SDK must be started before ads can load,
 * so most tests begin with the start helper, which also empties the record. The last two tests
 * leave the SDK alone and check how the house settings are read from the settings file and the
 * environment.
 */
#include "platform/ads/MediationSdk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "platform/objects/GameObject.h"
#include "platform/services/Settings.h"
#include "platform/time/Time.h"
#include "platform/ads/HouseAdCard.h"
#include "platform/ads/HouseBannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDataDir.h"

using namespace Engine;
using namespace Engine::AdSdk;

namespace {

// Interstitial, rewarded and banner requests all use this one identifier, so records are told
// apart by the format prefix in `what`, not by the unit.
const std::string Unit = "0123456789abcdef";

// One callback as it was heard. Fields the callback does not carry keep their defaults: `ad` is
// empty after a failed load, and `countryCode` is filled only for "initialized".
struct Heard {
    std::uint64_t frame = 0;
    std::string what; // "interstitial Loaded", "rewarded RewardReceived", "initialized" ...
    std::string adUnit;
    AdInfo ad;
    AdError error;
    std::string countryCode;
};

// Hears every callback of the SDK, in arrival order, with the frame it arrived in.
class CallbackRecorder {
public:
    CallbackRecorder()
    {
        connections += MediationSdk::InitializedEvent().Subscribe([this](SdkConfiguration configuration) {
            Heard heard = Now("initialized");
            heard.countryCode = configuration.countryCode;
            heard.frame = Time::FrameCount();
            all.push_back(heard);
        });
        Listen("interstitial", MediationSdk::InterstitialEvents());
        Listen("rewarded", MediationSdk::RewardedEvents());
        // Listen covers just the callbacks both full-screen formats share, so the reward is
        // subscribed here. Its AdReward argument is dropped; tests see that the reward came, not
        // its amount.
        connections += MediationSdk::RewardedEvents().RewardReceived.Subscribe([this](std::string unit, AdReward, AdInfo ad) { Add("rewarded RewardReceived", unit, ad); });
        auto& banner = MediationSdk::BannerEvents();
        connections += banner.Loaded.Subscribe([this](std::string unit, AdInfo ad) { Add("banner Loaded", unit, ad); });
        connections += banner.LoadFailed.Subscribe([this](std::string unit, AdError error) { Add("banner LoadFailed", unit, {}, error); });
        connections += banner.Clicked.Subscribe([this](std::string unit, AdInfo ad) { Add("banner Clicked", unit, ad); });
        connections += banner.RevenuePaid.Subscribe([this](std::string unit, AdInfo ad) { Add("banner RevenuePaid", unit, ad); });
    }
    // The subscribed lambdas capture `this`, so a copy would have an `all` that its own copied
    // subscriptions never write to.
    CallbackRecorder(const CallbackRecorder&) = delete;
    CallbackRecorder& operator=(const CallbackRecorder&) = delete;

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Heard& heard : all)
            names.push_back(heard.what);
        return names;
    }
    // Needs at least one record, since back() on an empty vector is undefined. Check Names() with
    // an ASSERT first where the callback might be missing.
    const Heard& Last() const { return all.back(); }
    void Clear() { all.clear(); }

    std::vector<Heard> all;

private:
    // Fills Heard by position, so the order here must follow the order of its fields.
    static Heard Now(std::string what) { return Heard{Time::FrameCount(), std::move(what), {}, {}, {}, {}}; }
    void Add(const std::string& what, const std::string& unit, const AdInfo& ad, const AdError& error = {})
    {
        Heard heard = Now(what);
        heard.adUnit = unit;
        heard.ad = ad;
        heard.error = error;
        all.push_back(heard);
    }
    // `format` is captured by value because the lambdas outlive this call, and with it the
    // caller's temporary string.
    void Listen(const std::string& format, FullScreenAdCallbacks& events)
    {
        connections += events.Loaded.Subscribe([this, format](std::string unit, AdInfo ad) { Add(format + " Loaded", unit, ad); });
        connections += events.LoadFailed.Subscribe([this, format](std::string unit, AdError error) { Add(format + " LoadFailed", unit, {}, error); });
        connections += events.Displayed.Subscribe([this, format](std::string unit, AdInfo ad) { Add(format + " Displayed", unit, ad); });
        connections += events.DisplayFailed.Subscribe([this, format](std::string unit, AdError error, AdInfo ad) {
            Add(format + " DisplayFailed", unit, ad, error);
        });
        connections += events.Hidden.Subscribe([this, format](std::string unit, AdInfo ad) { Add(format + " Hidden", unit, ad); });
        connections += events.Clicked.Subscribe([this, format](std::string unit, AdInfo ad) { Add(format + " Clicked", unit, ad); });
        connections += events.RevenuePaid.Subscribe([this, format](std::string unit, AdInfo ad) { Add(format + " RevenuePaid", unit, ad); });
    }

    // Declared after `all`, so it is destroyed first, before the vector that the subscribed
    // lambdas write to.
    ScopedConnections connections;
};

using Names = std::vector<std::string>;

// Frames of a quarter second (frame and real time alike), an SDK that answers in the next frame,
// always fills and never fails a display, unless a test says otherwise.
class HouseAdNetwork : public TestSupport::EngineTest {
public:
    using EngineTest::driver;

    HouseAdNetwork()
    {
        // A quarter second is exact in binary, so frame times add up without rounding error and
        // waits can be counted in frames: 0.5 s is 2 steps, 2 s is 8.
        driver.SetFrameSeconds(0.25f);
        house.initializationSeconds = 0;
        house.loadSeconds = 0;
        house.fillRate = 1;
        house.displayFailureRate = 0;
        house.rewardSeconds = 5;
        house.bannerRefreshSeconds = 0;
        house.countryCode = "DE";
        MediationSdk::SetHouseAdSettings(house);
    }

    // Hands the edited `house` to the SDK. Call it after a change and before the request that
    // should feel it.
    void Apply() { MediationSdk::SetHouseAdSettings(house); }
    // Makes a single step, so it needs `initializationSeconds` to be 0. A failed ASSERT returns
    // from this helper only; the calling test carries on, and the record is then not cleared.
    void StartSdk()
    {
        MediationSdk::SetSdkKey(Settings::Get("AdSdkKey"));
        MediationSdk::InitializeSdk();
        driver.Step();
        ASSERT_TRUE(MediationSdk::IsInitialized());
        heard.Clear();
    }
    // Leaves an interstitial ready and the record empty. It needs a started SDK, a load time of at
    // most one frame and a fill rate that lets the load succeed. Clearing also drops whatever else
    // arrived in that step.
    void LoadedInterstitial()
    {
        MediationSdk::LoadInterstitial(Unit);
        driver.Step();
        ASSERT_TRUE(MediationSdk::IsInterstitialReady(Unit));
        heard.Clear();
    }
    // Gives the point to pass to EventSystem::Click. Corners 0 and 2 lie diagonally opposite, so
    // their mean is the middle: a strip from x 0 to 1080 gives 540.
    static Vector2 CentreOf(const Component& component)
    {
        const auto corners = RectOf(component.gameObject()).GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }

    TestSupport::TempDataDir dataDir;
    HouseAdSettings house;
    // Subscribes while the fixture's members are built, so it already listens when the constructor
    // body applies the settings.
    CallbackRecorder heard;
};

} // namespace

TEST_F(HouseAdNetwork, StartsUpInALaterFrameAndReportsTheCountryCode)
{
    // Half a second is two quarter-second frames: the first step must stay silent and the second
    // must report, which is why the recorded frame is 2.
    house.initializationSeconds = 0.5f;
    Apply();
    MediationSdk::SetSdkKey(Settings::Get("AdSdkKey"));
    MediationSdk::InitializeSdk();
    EXPECT_FALSE(MediationSdk::IsInitialized());
    driver.Step();
    EXPECT_TRUE(heard.all.empty());
    driver.Step();
    ASSERT_EQ(heard.Names(), Names{"initialized"});
    EXPECT_EQ(heard.Last().frame, 2u);
    EXPECT_EQ(heard.Last().countryCode, "DE");
    EXPECT_TRUE(MediationSdk::IsInitialized());
    // An empty warning list also shows that the key from the settings has the accepted form.
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());

    // The four extra steps give a wrongly repeated start time to report itself before the record
    // is compared again.
    MediationSdk::InitializeSdk();
    driver.Steps(4);
    EXPECT_EQ(heard.Names(), Names{"initialized"}) << "the SDK starts once";
    EXPECT_EQ(log.Texts(LogLevel::Warning), Names{"Ad SDK: InitializeSdk was called again; the SDK starts only once"});

    // The configuration is not frozen at start-up: a country code applied afterwards shows in the
    // next query, without a restart.
    house.countryCode = "FR";
    Apply();
    EXPECT_EQ(MediationSdk::GetSdkConfiguration().countryCode, "FR") << "read when asked";
}

TEST_F(HouseAdNetwork, AMissingOrMalformedSdkKeyIsReportedWithoutItsValue)
{
    // Each key breaks one rule at a time. The second has allowed characters but is too short, the
    // third has 85 + 1 = 86 characters with a forbidden last one, and the fourth has 43 + 43 = 86
    // allowed ones, so no warning is expected.
    struct Case {
        std::string key;
        const char* warning;
    } cases[] = {
        {"", "Ad SDK: no SDK key was set; the house network serves its ads without one"},
        {"secret-but-short", "Ad SDK: the SDK key is not 86 letters, digits, hyphens or underscores; the house "
                             "network serves its ads anyway"},
        {std::string(85, 'a') + "!", "Ad SDK: the SDK key is not 86 letters, digits, hyphens or underscores; the "
                                     "house network serves its ads anyway"},
        {std::string(43, 'a') + std::string(43, '_'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Puts the SDK back to not started; otherwise the next InitializeSdk would add the warning
        // about a repeated call. The log is cleared too, so each case sees its own warnings alone.
        World::Reset();
        Apply();
        log.Clear();
        MediationSdk::SetSdkKey(c.key);
        MediationSdk::InitializeSdk();
        driver.Step();
        EXPECT_TRUE(MediationSdk::IsInitialized()) << "the house network needs no key";
        EXPECT_EQ(log.Texts(LogLevel::Warning), c.warning ? Names{c.warning} : Names{});
        // An empty key would be found at position 0 of any line, so the search for a leaked key
        // makes sense only for the others.
        if (!c.key.empty()) {
            for (const std::string& line : log.Texts())
                EXPECT_EQ(line.find(c.key), std::string::npos);
        }
    }
}

TEST_F(HouseAdNetwork, LoadsAnswerAfterTheirLatencyInALaterFrame)
{
    // The expected frames are the load time divided by 0.25 s, rounded up, and at least 1: 0 s
    // gives 1, 1.0 s gives 4, and 0.6 s is 2.4 frames and so gives 3. A fill rate of 1 always
    // fills and 0 never does, which keeps chance out of the outcome.
    struct Case {
        AdFormat format;
        float loadSeconds;
        float fillRate;
        std::uint64_t frames; // after the request's frame
        const char* outcome;
    } cases[] = {
        {AdFormat::Interstitial, 0, 1, 1, "interstitial Loaded"},
        {AdFormat::Rewarded, 1.0f, 1, 4, "rewarded Loaded"},
        {AdFormat::Interstitial, 0.6f, 0, 3, "interstitial LoadFailed"},
        {AdFormat::Rewarded, 0, 0, 1, "rewarded LoadFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome + std::string(" after ") + std::to_string(c.loadSeconds));
        // The reset undoes the start but not the recorder's subscriptions, so the one recorder
        // serves all cases and StartSdk has to run again.
        World::Reset();
        house.loadSeconds = c.loadSeconds;
        house.fillRate = c.fillRate;
        Apply();
        StartSdk();
        const bool rewarded = c.format == AdFormat::Rewarded;
        auto ready = [&] { return rewarded ? MediationSdk::IsRewardedAdReady(Unit) : MediationSdk::IsInterstitialReady(Unit); };
        // Frames are counted from the request, as StartSdk has already used one.
        const std::uint64_t requested = Time::FrameCount();
        rewarded ? MediationSdk::LoadRewardedAd(Unit) : MediationSdk::LoadInterstitial(Unit);
        EXPECT_TRUE(heard.all.empty()) << "never inside the call";
        // The 20-frame limit makes a lost callback fail at the ASSERT below instead of looping
        // forever; the slowest case needs 4.
        while (heard.all.empty() && Time::FrameCount() < requested + 20)
            driver.Step();
        ASSERT_EQ(heard.Names(), Names{c.outcome});
        EXPECT_EQ(heard.Last().frame, requested + c.frames);
        EXPECT_EQ(heard.Last().adUnit, Unit);
        EXPECT_EQ(ready(), c.fillRate > 0);
        if (c.fillRate == 0) {
            EXPECT_EQ(heard.Last().error.code, AdError::Code::NoFill);
            EXPECT_EQ(heard.Last().error.message, "No fill");
        } else {
            EXPECT_EQ(heard.Last().ad.networkName, "House");
            EXPECT_EQ(heard.Last().ad.adUnitIdentifier, Unit);
            EXPECT_EQ(heard.Last().ad.format, c.format);
        }
    }
}

// StartSdk is left out on purpose. The three failures arrive together in the next frame, in the
// order of the calls, each under the callback that fits the request: a show reports DisplayFailed,
// a load or a banner reports LoadFailed.
TEST_F(HouseAdNetwork, RequestsBeforeStartUpFailInALaterFrame)
{
    MediationSdk::LoadInterstitial(Unit);
    MediationSdk::ShowRewardedAd(Unit);
    MediationSdk::CreateBanner(Unit, BannerPosition::BottomCenter);
    EXPECT_TRUE(heard.all.empty());
    driver.Step();
    // The extra parentheses keep the macro from splitting the braced list at its commas; a list of
    // one name does not need them.
    EXPECT_EQ(heard.Names(), (Names{"interstitial LoadFailed", "rewarded DisplayFailed", "banner LoadFailed"}));
    for (const Heard& each : heard.all)
        EXPECT_EQ(each.error.code, AdError::Code::NotInitialized);
    EXPECT_EQ(MediationSdk::BannerView(Unit), nullptr);
}

TEST_F(HouseAdNetwork, AnInterstitialCoversTheScreenUntilThePlayerClosesIt)
{
    // A game screen with a button under the ad.
    GameObject* gameCanvas = GameObject::Create("GameCanvas");
    gameCanvas->AddComponent<Canvas>();
    GameObject* gameButtonObject = GameObject::Create("Play", gameCanvas->transform());
    RectOf(*gameButtonObject).SetSizeDelta({600, 600});
    gameButtonObject->AddComponent<Image>();
    auto* gameButton = gameButtonObject->AddComponent<Button>();
    int gameClicks = 0;
    gameButton->OnClick().AddListener([&] { ++gameClicks; });

    StartSdk();
    LoadedInterstitial();
    MediationSdk::ShowInterstitial(Unit, "restart");
    HouseAdCard* card = MediationSdk::ShownAdCard();
    ASSERT_NE(card, nullptr) << "on screen at once";
    // The handle compares equal to null once the object is destroyed, so it can be tested after
    // the close, when the raw `card` pointer must no longer be used.
    Handle<GameObject> cardObject(&card->gameObject());
    EXPECT_EQ(card->gameObject().GetComponent<Canvas>()->SortingOrder(), HouseAdCard::SortingOrder);
    EXPECT_TRUE(card->IsCloseButtonShown());
    EXPECT_EQ(card->Title()->GetText(), "QUORVANE");
    EXPECT_FALSE(MediationSdk::IsInterstitialReady(Unit)) << "a shown ad is used up";
    EXPECT_TRUE(heard.all.empty());

    driver.Step();
    ASSERT_EQ(heard.Names(), (Names{"interstitial Displayed", "interstitial RevenuePaid"}));
    // Copied, because the record is cleared before the Hidden callback is compared with this ad's
    // creative.
    const AdInfo ad = heard.Last().ad;
    EXPECT_EQ(ad.adUnitIdentifier, Unit);
    EXPECT_EQ(ad.networkName, "House");
    EXPECT_EQ(ad.placement, "restart");
    EXPECT_DOUBLE_EQ(ad.revenue, house.interstitialRevenue);
    EXPECT_GT(ad.revenue, 0);

    // The same click is repeated after the close and then counts, which shows that the ad blocked
    // it here and that the point does hit the game's button.
    EventSystem::Click(CentreOf(*gameButton));
    EXPECT_EQ(gameClicks, 0) << "the ad takes every press";
    EventSystem::Click(CentreOf(*card->CreativeButton()));
    driver.Step();
    EXPECT_EQ(heard.Last().what, "interstitial Clicked");

    heard.Clear();
    // The card leaves the screen inside the click, but Hidden is heard only after the next step,
    // like the other callbacks.
    EventSystem::Click(CentreOf(*card->CloseButton()));
    EXPECT_FALSE(MediationSdk::IsShowingAd());
    EXPECT_TRUE(heard.all.empty());
    driver.Step();
    EXPECT_EQ(heard.Names(), Names{"interstitial Hidden"});
    EXPECT_EQ(heard.Last().ad.creativeIdentifier, ad.creativeIdentifier);
    EXPECT_EQ(cardObject, nullptr);
    EventSystem::Click(CentreOf(*gameButton));
    EXPECT_EQ(gameClicks, 1);
    EXPECT_FALSE(MediationSdk::CloseShownAd()) << "nothing left to close";
}

TEST_F(HouseAdNetwork, AFailedDisplayLeavesNothingOnScreenAndNoHideFollows)
{
    struct Case {
        const char* what;
        // Brings the SDK into the state in which the show must fail, and must leave the record
        // empty. It takes the fixture as a parameter because the table's lambdas capture nothing.
        std::function<void(HouseAdNetwork&)> arrange;
        AdError::Code code;
    } cases[] = {
        {"the house network fails it",
         [](HouseAdNetwork& t) {
             t.house.displayFailureRate = 1;
             t.Apply();
             t.LoadedInterstitial();
         },
         AdError::Code::DisplayFailed},
        {"nothing is loaded", [](HouseAdNetwork&) {}, AdError::Code::NotReady},
        {"another ad is on screen",
         [](HouseAdNetwork& t) {
             // Requested before LoadedInterstitial so that the helper's one step answers both
             // loads; the helper then clears both callbacks.
             MediationSdk::LoadRewardedAd(Unit);
             t.LoadedInterstitial();
             MediationSdk::ShowRewardedAd(Unit);
             t.driver.Step();
             t.heard.Clear();
         },
         AdError::Code::AlreadyShowing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        // Drops what the case before changed, such as a display failure rate of 1. The two
        // latencies go back to 0 because StartSdk and LoadedInterstitial each wait a single frame.
        house = {};
        house.initializationSeconds = house.loadSeconds = 0;
        house.countryCode = "DE";
        Apply();
        StartSdk();
        c.arrange(*this);
        // True only in the last case, and it serves as the expected value twice below. There the
        // rewarded ad stays up and the interstitial stays ready. In the first case the loaded
        // interstitial is gone after its failed display, and in the second there was none.
        const bool anotherShown = MediationSdk::IsShowingAd();
        MediationSdk::ShowInterstitial(Unit);
        EXPECT_TRUE(heard.all.empty());
        // Three steps rather than one, so that a Hidden callback wrongly sent later would still be
        // caught.
        driver.Steps(3);
        ASSERT_EQ(heard.Names(), Names{"interstitial DisplayFailed"});
        EXPECT_EQ(heard.Last().error.code, c.code);
        EXPECT_EQ(MediationSdk::IsShowingAd(), anotherShown);
        EXPECT_EQ(MediationSdk::IsInterstitialReady(Unit), anotherShown) << "only a shown ad is used up";
    }
}

TEST_F(HouseAdNetwork, ARewardedAdGrantsItsRewardAfterItsTimeAndOnlyThenOffersClose)
{
    StartSdk();
    MediationSdk::LoadRewardedAd(Unit);
    driver.Step();
    heard.Clear();
    MediationSdk::ShowRewardedAd(Unit);
    const double shownAt = Time::RealtimeSinceStartup();
    HouseAdCard* card = MediationSdk::ShownAdCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->IsCloseButtonShown());
    EXPECT_EQ(card->Countdown()->GetText(), "Reward in 5 s");

    // Runs 19 frames, to 4.75 s after the show, one frame short of the reward. The small margin
    // keeps a rounding error in the clock from adding a step.
    while (Time::RealtimeSinceStartup() < shownAt + 4.75 - 1e-9)
        driver.Step();
    EXPECT_EQ(heard.Names(), (Names{"rewarded Displayed", "rewarded RevenuePaid"}));
    // The countdown rounds up: 0.25 s is left and it still reads 1 s.
    EXPECT_EQ(card->Countdown()->GetText(), "Reward in 1 s");
    EXPECT_FALSE(card->IsCloseButtonShown());

    driver.Step(); // 5 s after the show
    EXPECT_EQ(heard.Last().what, "rewarded RewardReceived");
    EXPECT_TRUE(card->IsCloseButtonShown());
    EXPECT_EQ(card->Countdown()->GetText(), "");

    EventSystem::Click(CentreOf(*card->CloseButton()));
    driver.Step();
    EXPECT_EQ(heard.Names(), (Names{"rewarded Displayed", "rewarded RevenuePaid", "rewarded RewardReceived",
                                    "rewarded Hidden"}));
}

TEST_F(HouseAdNetwork, ARewardedAdClosedEarlyGrantsNoReward)
{
    StartSdk();
    MediationSdk::LoadRewardedAd(Unit);
    driver.Step();
    MediationSdk::ShowRewardedAd(Unit);
    // Closing from code works at 2 s, before the close button is offered. The 20 frames after it
    // add 5 s, so the time passes the 5 s mark at which the reward would have come.
    driver.Steps(8); // 2 s
    EXPECT_TRUE(MediationSdk::CloseShownAd());
    driver.Steps(20);
    EXPECT_EQ(heard.Names(), (Names{"rewarded Loaded", "rewarded Displayed", "rewarded RevenuePaid", "rewarded Hidden"}));
}

TEST_F(HouseAdNetwork, ABannerLoadsOnceCreatedAndShowsAcrossTheBottom)
{
    // Two frames of loading separate the checks: the view exists as soon as the banner is created,
    // is told its colour before any ad arrives, and stays hidden after the load until ShowBanner.
    house.loadSeconds = 0.5f;
    Apply();
    StartSdk();
    MediationSdk::CreateBanner(Unit, BannerPosition::BottomCenter);
    MediationSdk::SetBannerBackgroundColor(Unit, Color{0, 0, 0, 0});
    HouseBannerView* view = MediationSdk::BannerView(Unit);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(view->Strip()->GetColor(), (Color{0, 0, 0, 0}));
    driver.Step();
    EXPECT_TRUE(heard.all.empty());
    driver.Step();
    EXPECT_EQ(heard.Names(), Names{"banner Loaded"});
    EXPECT_FALSE(view->IsVisible()) << "loading does not show it";
    EXPECT_FALSE(MediationSdk::ClickBanner(Unit));

    MediationSdk::ShowBanner(Unit);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_TRUE(view->IsCreativeShown());
    // Corner 0 is the bottom left, 1 the top left and 2 the top right, so these checks pin the
    // strip to the bottom edge over the full width of 1080.
    const auto corners = view->Strip()->rectTransform().GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[0].y, 0);
    EXPECT_FLOAT_EQ(corners[1].y, HouseBannerView::Height);
    EXPECT_FLOAT_EQ(corners[0].x, 0);
    EXPECT_FLOAT_EQ(corners[2].x, 1080);
    // Revenue is reported for the showing, not for the load: it was absent from the record until
    // the banner became visible.
    driver.Step();
    EXPECT_EQ(heard.Names(), (Names{"banner Loaded", "banner RevenuePaid"}));
    EXPECT_DOUBLE_EQ(heard.Last().ad.revenue, house.bannerRevenue);

    EventSystem::Click(CentreOf(*view->CreativeButton()));
    driver.Step();
    EXPECT_EQ(heard.Last().what, "banner Clicked");

    MediationSdk::HideBanner(Unit);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_FALSE(MediationSdk::ClickBanner(Unit));
    // An unknown unit yields just the warning. As the whole warning list is compared, the calls
    // before this one must have logged none.
    MediationSdk::ShowBanner("not-created");
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              Names{"Ad SDK: ShowBanner for an ad unit that has no banner; create it first"});
}

TEST_F(HouseAdNetwork, AVisibleBannerRefreshesAndAHiddenOneWaits)
{
    house.bannerRefreshSeconds = 2;
    Apply();
    StartSdk();
    MediationSdk::CreateBanner(Unit, BannerPosition::TopCenter);
    // Shown before its ad has loaded, so the load and the revenue arrive in the same step.
    MediationSdk::ShowBanner(Unit);
    driver.Step();
    EXPECT_EQ(heard.Names(), (Names{"banner Loaded", "banner RevenuePaid"}));
    const auto corners = MediationSdk::BannerView(Unit)->Strip()->rectTransform().GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[1].y, 1920) << "at the top";

    // Seven frames are 1.75 s, still short of the 2 s refresh; the eighth reaches it and brings a
    // new creative with its own revenue.
    driver.Steps(7);
    EXPECT_EQ(heard.all.size(), 2u);
    driver.Step(); // 2 s later
    EXPECT_EQ(heard.Names(), (Names{"banner Loaded", "banner RevenuePaid", "banner Loaded", "banner RevenuePaid"}));
    EXPECT_NE(heard.all[2].ad.creativeIdentifier, heard.all[0].ad.creativeIdentifier);

    MediationSdk::HideBanner(Unit);
    // Twenty frames are 5 s, more than two refresh intervals, and the record must not grow.
    driver.Steps(20);
    EXPECT_EQ(heard.all.size(), 4u) << "no fresh ads for a hidden banner";
    MediationSdk::ShowBanner(Unit);
    driver.Step();
    // Showing the banner again adds three records in one step: revenue for the ad it still held,
    // then the overdue refresh with its load and its revenue.
    EXPECT_EQ(heard.Names(), (Names{"banner Loaded", "banner RevenuePaid", "banner Loaded", "banner RevenuePaid",
                                    "banner RevenuePaid", "banner Loaded", "banner RevenuePaid"}));
}

TEST_F(HouseAdNetwork, AFailingHandlerStopsNoOtherCallback)
{
    StartSdk();
    LoadedInterstitial();
    // This handler throws on Displayed. RevenuePaid, due in the same step, must still be
    // delivered, and the exception must end as one logged error instead of escaping from Step.
    ScopedConnection breaking = MediationSdk::InterstitialEvents().Displayed.Subscribe([](std::string, AdInfo) {
        throw std::runtime_error("handler broke");
    });
    MediationSdk::ShowInterstitial(Unit);
    driver.Step();
    breaking.Disconnect();
    EXPECT_EQ(heard.Names(), (Names{"interstitial Displayed", "interstitial RevenuePaid"}));
    EXPECT_EQ(log.Texts(LogLevel::Error), Names{"Ad SDK: exception in a callback: handler broke"});
}

TEST(HouseAdSettingsTest, BuildSettingsOverrideTheDefaultsAndBadValuesAreReported)
{
    TestSupport::TempDataDir dataDir;
    TestSupport::ScopedEnvironment environment;
    // Variables set on the machine running the test could stand in for the values of the file
    // below, so they are removed first.
    for (const char* name : {"QUORVANE_AD_HOUSE_FILL_RATE", "QUORVANE_AD_HOUSE_LOAD_SECONDS",
                             "QUORVANE_AD_HOUSE_DISPLAY_FAILURE_RATE", "QUORVANE_AD_HOUSE_COUNTRY_CODE"})
        environment.Unset(name);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Reload reads it. The values cover a good number, a text that is no number (the
    // default 1.0 is used), a rate of 3 that is cut to 1, and a plain string.
    std::ofstream(dataDir.Path() / "settings.json") << R"({"AdHouseFillRate": "0.25", "AdHouseLoadSeconds": "soon",
        "AdHouseDisplayFailureRate": "3", "AdHouseCountryCode": "NZ"})";
    Settings::Reload();
    // Created after the reload, so it captures what FromBuildSettings logs and nothing earlier.
    CapturingLogSink log;

    const HouseAdSettings settings = HouseAdSettings::FromBuildSettings();
    EXPECT_FLOAT_EQ(settings.fillRate, 0.25f);
    EXPECT_FLOAT_EQ(settings.loadSeconds, 1.0f);
    EXPECT_FLOAT_EQ(settings.displayFailureRate, 1.0f);
    EXPECT_FLOAT_EQ(settings.rewardSeconds, 5.0f) << "from the shipped settings";
    EXPECT_EQ(settings.countryCode, "NZ");
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (Names{"Ad SDK: the setting AdHouseLoadSeconds is not a number; its default is used",
                     "Ad SDK: the house ad setting displayFailureRate is out of range and was corrected"}));
    // Settings holds what it last loaded, so the file is removed and the settings are read again;
    // otherwise later tests would see these values.
    std::filesystem::remove(dataDir.Path() / "settings.json");
    Settings::Reload();
}

TEST(HouseAdSettingsTest, TheCountryCodeFollowsTheLocaleWhenNoSettingGivesIt)
{
    TestSupport::TempDataDir dataDir;
    TestSupport::ScopedEnvironment environment;
    environment.Unset("QUORVANE_AD_HOUSE_COUNTRY_CODE");
    // These two locale variables take precedence over LANG by convention, so they must be absent
    // for LANG to decide.
    environment.Unset("LC_ALL");
    environment.Unset("LC_MESSAGES");
    Settings::Reload();
    // The country is the part after the underscore, without the encoding and in capitals: "de_at"
    // gives "AT". A locale without that part gives an empty code. There is no Reload in the loop,
    // so LANG is read on each call. The first entry names std::pair so that the type of the braced
    // ones follows from it.
    for (auto [locale, country] : {std::pair{"pt_BR.UTF-8", "BR"}, {"de_at", "AT"}, {"C", ""}, {"en", ""}}) {
        environment.Set("LANG", locale);
        EXPECT_EQ(HouseAdSettings::FromBuildSettings().countryCode, country) << locale;
    }
}
