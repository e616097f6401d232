/*
 * Drives the ad scheduler against the house ad network on a stepped clock and checks what it logs,
 * frame by frame. A test sets how the network behaves, starts the scheduler, marks a moment, makes
 * a call and steps on. The lines logged since the mark are then compared with pairs of frame
 * number and text, counted from that mark. Game time and real time can be stepped at different
 * rates, so the expected frames also show which clock a delay follows. Order matters: the SDK is
 * ready on the second frame, and an interstitial must be both loaded and past its countdown.
 */
#include "ads/Module/AdManager.h"

#include <functional>

#include "ads/AdTestSupport.h"
#include "platform/objects/GameObject.h"
#include "platform/ads/HouseAdCard.h"
#include "platform/ads/HouseBannerView.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

using namespace AdTestSupport;
using Ads::Module::AdManager;
using Engine::AdSdk::MediationSdk;
using Engine::Time::TimeSinceStart;

namespace {

// Frames of a quarter second unless a test says otherwise; the house network starts at once and
// takes a second of real time for each load.
class AdScheduler : public AdTest {
public:
    // Tests that change a house setting later call Apply again, as here. With quarter-second
    // frames the one-second load takes four of them: asked for on frame 2, answered on frame 6.
    AdScheduler()
    {
        house.loadSeconds = 1;
        Apply();
    }

    // The scheduler starts the SDK on its first frame, which reports ready in the second: at 0.5 s.
    AdManager& StartAds()
    {
        // The scheduler starts the ads by itself on its first frame, so LoadAd is not called here.
        AdManager& ads = AdManager::Instance();
        Step(2);
        // This has to be EXPECT: ASSERT returns without a value, which a function returning a
        // reference cannot do.
        EXPECT_TRUE(MediationSdk::IsInitialized());
        return ads;
    }
    void RunUntilInterstitialAllowed(AdManager& ads)
    {
        // A thousand frames of 0.25 s make 250 s, about twice the countdown, so a scheduler that
        // never allows the ad ends in a failure instead of an endless loop.
        for (int frame = 0; frame < 1000 && !ads.IsInterstitialReadyToShow(); ++frame)
            Step();
        // A fatal failure leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(ads.IsInterstitialReadyToShow());
    }
    static void ClickCloseButton()
    {
        auto* card = MediationSdk::ShownAdCard();
        ASSERT_NE(card, nullptr);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the button:
        // corners at (0, 0) and (40, 20) give a click at (20, 10).
        const auto corners = Engine::RectOf(card->CloseButton()->gameObject()).GetWorldCorners();
        Engine::EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        EXPECT_FALSE(MediationSdk::IsShowingAd());
    }
    // Lines of the given texts, or starting with "[Action_".
    Lines Only(Mark mark, const Texts& texts)
    {
        // Order and frame numbers are kept, so the result still compares as a timeline. It serves
        // tests during which unrelated lines, such as the banner's, may be logged. Searching
        // backwards from position 0 can match only at the start, which makes it a prefix test.
        Lines only;
        for (const Stamped& line : LinesSince(mark))
            if (line.text.rfind("[Action_", 0) == 0 || std::find(texts.begin(), texts.end(), line.text) != texts.end())
                only.push_back(line);
        return only;
    }

    const std::string interstitialId = Engine::Settings::Get("AdUnitInterstitial");
    const std::string rewardedId = Engine::Settings::Get("AdUnitRewarded");
    const std::string bannerId = Engine::Settings::Get("AdUnitBanner");
    AdEventTrace trace;
};

} // namespace

TEST_F(AdScheduler, StartUpCreatesTheUnitsLoadsThemAndShowsTheBanner)
{
    const auto start = Now();
    AdManager& ads = AdManager::Instance();
    EXPECT_TRUE(ads.gameObject().SurvivesSceneLoads());
    Step(8);
    // Frame 2 is the SDK becoming ready, frame 6 the end of the one-second loads, and the banner's
    // revenue follows a frame after it is shown. The order within a frame is checked too, so
    // moving one log call past another breaks this test.
    EXPECT_EQ(LinesSince(start), (Lines{
                                     {2, "Banner request"},
                                     {2, "Preload inter"},
                                     {2, "Preload rewarded"},
                                     {2, "Max Applovin VideoFalse"},
                                     {6, "Max Applovin Banner loaded"},
                                     {6, "[BannerIsReadyToShow]"},
                                     {6, "Current Banner Ads.BannerMaxApplovin"},
                                     {6, "Banner show"},
                                     {6, "Max Applovin Interstitial loaded" + interstitialId},
                                     {6, "Max Applovin Video loaded" + rewardedId},
                                     {6, "Interstitial isReady"},
                                     {6, "Rewarded isReady"},
                                     {7, "[OnAdRevenuePaid banner DE]"},
                                 }));
    EXPECT_TRUE(MediationSdk::BannerView(bannerId)->IsVisible());
    EXPECT_TRUE(ads.IsInterstitialLoad());
    EXPECT_TRUE(ads.IsRewardedVideoLoad());
    EXPECT_FALSE(ads.IsInterstitialReadyToShow()) << "the countdown runs";
    for (const std::string& line : log.Texts())
        EXPECT_EQ(line.find(Engine::Settings::Get("AdSdkKey")), std::string::npos) << "the SDK key is never logged";
}

TEST_F(AdScheduler, NothingIsShownWhileTheSdkHasNotReported)
{
    // A million seconds is far beyond the 2.5 s this test steps through, so the SDK stays unready
    // throughout.
    house.initializationSeconds = 1e6f;
    Apply();
    AdManager& ads = AdManager::Instance();
    Step(2);
    const auto start = Now();
    ads.ShowInterstitialAd();
    ads.InterstitialRewardedShow();
    ads.RewardedShow();
    ads.HideBanner();
    ads.BannerShow();
    Step(8);
    // Only BannerShow leaves a trace: it logs the current banner before it finds there is none, so
    // nothing follows the text. The other four calls return silently.
    EXPECT_EQ(TextsSince(start), Texts{"Current Banner "});
    EXPECT_FALSE(MediationSdk::IsShowingAd());
    EXPECT_FALSE(ads.IsInterstitialLoad());
    EXPECT_FALSE(ads.IsInterstitialReadyToShow());
    EXPECT_FALSE(ads.IsRewardedVideoLoad());
}

TEST_F(AdScheduler, ASecondLoadAdDoesNothing)
{
    const auto start = Now();
    AdManager& ads = AdManager::Instance();
    ads.LoadAd(); // before its first frame, which then leaves it alone
    // Counted after the first LoadAd, so the scheduler's own listener is already included. If the
    // first frame or the second LoadAd subscribed again, the count would rise and each loaded
    // banner would be shown twice.
    const auto handlers = ActionController::BannerIsReadyToShow.HandlerCount();
    Step(2);
    ads.LoadAd();
    // Together with the two frames above this reaches frame 8, past the loads that end on frame 6,
    // so a doubled request or listener would have shown up in the log by then.
    Step(6);
    EXPECT_EQ(ActionController::BannerIsReadyToShow.HandlerCount(), handlers);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Warning).empty()) << "the SDK was not started again";
    EXPECT_EQ(CountSince(start, "Banner request"), 1u);
    EXPECT_EQ(CountSince(start, "Preload inter"), 1u);
    EXPECT_EQ(CountSince(start, "Current Banner Ads.BannerMaxApplovin"), 1u) << "BannerShow listens once";
}

TEST_F(AdScheduler, TheFirstInterstitialWaits120SecondsAfterStartUpEvenWhenLoaded)
{
    AdManager& ads = StartAds();
    const double startedUp = TimeSinceStart();
    Step(4);
    ASSERT_TRUE(ads.IsInterstitialLoad());
    // The last pass starts at 119.5 s and checks 119.75 s, one frame short of the limit. The small
    // tolerance keeps rounding in the clock from adding a pass, which would reach 120 s and fail
    // the check inside.
    while (TimeSinceStart() < startedUp + 119.75 - 1e-9) {
        Step();
        ASSERT_FALSE(ads.IsInterstitialReadyToShow()) << "at " << TimeSinceStart() - startedUp << " s";
    }
    const auto early = Now();
    ads.ShowInterstitialAd(); // a quarter second too early: dropped
    Step();
    EXPECT_TRUE(ads.IsInterstitialReadyToShow()) << "120 s after start-up";
    Step(4);
    EXPECT_EQ(CountSince(early, "Show Interstitial"), 0u);
    EXPECT_FALSE(MediationSdk::IsShowingAd());
}

TEST_F(AdScheduler, AShownInterstitialIsWaitedForUntilClosedThenTheNextIsLoaded)
{
    AdManager& ads = StartAds();
    RunUntilInterstitialAllowed(ads);
    // From here frames of 0.1 s of game time and 0.05 s of real time.
    const auto start = Now();
    // The two clocks run at different rates to tell the delays apart. The 0.2 s before the show is
    // game time, two frames here; the 0.1 s poll and the one-second load are real time, two and
    // twenty frames. The ad is closed after frame 6, the poll on frame 8 notices it, and the next
    // load ends on frame 28.
    ads.ShowInterstitialAd();
    Step(6, 0.1f, 0.05f);
    ClickCloseButton();
    Step(22, 0.1f, 0.05f);
    EXPECT_EQ(LinesSince(start), (Lines{
                                     {2, "Show Interstitial"}, // 0.2 s of game time after the request
                                     {2, "Wait Interstitial"}, // at once
                                     {3, "Max Applovin Interstitial displayed " + interstitialId},
                                     {3, "[OnAdShownEvent 1]"},
                                     {3, "[OnAdRevenuePaid inter DE]"},
                                     {4, "Wait Interstitial"}, // every 0.1 s of real time
                                     {6, "Wait Interstitial"},
                                     {7, "Max Applovin Interstitial dismissed " + interstitialId},
                                     {8, "[Action_AdIsClosed]"},
                                     {8, "Preload inter"},
                                     {28, "Max Applovin Interstitial loaded" + interstitialId}, // 1 s of real time
                                     {28, "Interstitial isReady"},
                                 }));
    EXPECT_TRUE(ads.IsInterstitialLoad());
    EXPECT_FALSE(ads.IsInterstitialReadyToShow()) << "the countdown started again at the show";
}

TEST_F(AdScheduler, TheNextInterstitialIsAllowed120SecondsAfterTheLastWasShown)
{
    AdManager& ads = StartAds();
    RunUntilInterstitialAllowed(ads);
    ads.ShowInterstitialAd();
    Step(); // a quarter second covers the 0.2 s delay
    ASSERT_TRUE(MediationSdk::IsShowingAd());
    const double shownAt = TimeSinceStart();
    Step(20); // five seconds on screen
    ClickCloseButton();
    // Two seconds cover the poll that notices the close and the one-second load after it. From
    // here on only the countdown can hold the next interstitial back.
    Step(8);
    ASSERT_TRUE(ads.IsInterstitialLoad());
    // The ad was on screen for five seconds, so a countdown started at the close would end five
    // seconds later and fail the last check of this test.
    while (TimeSinceStart() < shownAt + 119.75 - 1e-9) {
        Step();
        ASSERT_FALSE(ads.IsInterstitialReadyToShow()) << "at " << TimeSinceStart() - shownAt << " s";
    }
    Step();
    EXPECT_TRUE(ads.IsInterstitialReadyToShow()) << "counted from the show, not from the close";
}

TEST_F(AdScheduler, FailedLoadsAreRetriedEvery10SecondsOfGameTimeWithoutLimit)
{
    house.fillRate = 0;
    house.loadSeconds = 0;
    Apply();
    const auto start = Now();
    AdManager& ads = AdManager::Instance();
    // Retries follow game time: a failure seen on frame 3 plus 10 s at 0.25 s a frame gives frame
    // 43, then 44 gives 84. On real time, at a second a frame, the first retry would come on frame
    // 13. The banner is requested once and not retried by the scheduler.
    Step(90, 0.25f, 1.0f); // 22.5 s of game time; real time runs four times as fast
    const std::string interFailed = "Max Applovin Interstitial failed " + interstitialId;
    const std::string videoFailed = "Max Applovin Video failed " + rewardedId;
    EXPECT_EQ(LinesSince(start), (Lines{
                                     {2, "Banner request"},
                                     {2, "Preload inter"},
                                     {2, "Preload rewarded"},
                                     {2, "Max Applovin VideoFalse"},
                                     {3, "Max Applovin Banner failed No fill"},
                                     {3, interFailed},
                                     {3, videoFailed},
                                     {43, "Preload inter"}, // 10 s after the failure was seen
                                     {43, "Preload rewarded"},
                                     {43, "Max Applovin VideoFalse"},
                                     {44, interFailed},
                                     {44, videoFailed},
                                     {84, "Preload inter"},
                                     {84, "Preload rewarded"},
                                     {84, "Max Applovin VideoFalse"},
                                     {85, interFailed},
                                     {85, videoFailed},
                                 }));
    EXPECT_FALSE(ads.IsInterstitialLoad());
    EXPECT_FALSE(ads.IsRewardedVideoLoad());

    house.fillRate = 1;
    Apply();
    // The last failure was seen on frame 85, so the next retry falls on frame 125. These steps run
    // to frame 131, which leaves room for the answer.
    Step(41);
    EXPECT_TRUE(ads.IsInterstitialLoad());
    EXPECT_TRUE(ads.IsRewardedVideoLoad());
    EXPECT_EQ(CountSince(start, "Max Applovin Interstitial loaded" + interstitialId), 1u);
}

TEST_F(AdScheduler, ARewardedVideoClosesWithOrWithoutItsReward)
{
    struct Case {
        int quarterSecondsOnScreen;
        const char* closing;
        // Polls fall on even frames. A close after frame 21 is noticed on 22; a close after frame
        // 8 comes too late for that frame's poll and is noticed on 10.
        std::uint64_t closingFrame; // the first half-second poll after the close
    } cases[] = {{21, "[Action_VideoIsRewarded]", 22}, {8, "[Action_VideoIsClosed]", 10}};
    AdManager& ads = StartAds();
    Step(4);
    // Both cases use the same scheduler, so the second depends on the video loaded again at the
    // end of the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closing);
        ASSERT_TRUE(ads.IsRewardedVideoLoad());
        const auto start = Now();
        ads.RewardedShow();
        EXPECT_FALSE(ads.IsRewardedVideoLoad());
        Step(c.quarterSecondsOnScreen);
        // The close button shows only once the reward is granted; earlier the player leaves by other means.
        if (c.quarterSecondsOnScreen > 20)
            ClickCloseButton();
        else
            ASSERT_TRUE(MediationSdk::CloseShownAd());
        // Three seconds leave time for the poll and the reload: in the first case the load starts
        // on frame 22 and is done by frame 26, well before frame 33.
        Step(12);
        EXPECT_EQ(Only(start, {"Show rewarded", "Preload rewarded"}), (Lines{{0, "Show rewarded"},
                                                                            {0, "[Action_ShowRewardedVideo]"},
                                                                            {c.closingFrame, c.closing},
                                                                            {c.closingFrame, "Preload rewarded"}}));
        EXPECT_TRUE(ads.IsRewardedVideoLoad()) << "loaded again";
    }
}

TEST_F(AdScheduler, AnInterstitialInPlaceOfARewardedVideoLeavesTheCountdownAlone)
{
    AdManager& ads = StartAds();
    RunUntilInterstitialAllowed(ads);
    const auto start = Now();
    ads.InterstitialRewardedShow();
    Step(4);
    ClickCloseButton();
    Step(6);
    // Unlike ShowInterstitialAd this shows without the 0.2 s delay, and closing it raises the
    // reward event in place of the ad-closed one.
    EXPECT_EQ(Only(start, {"Show Interstitial", "Preload inter", "Interstitial isReady"}),
              (Lines{{0, "Show Interstitial"}, // at once
                     {5, "[Action_VideoIsRewarded]"},
                     {5, "Preload inter"},
                     {9, "Interstitial isReady"}}));
    // A frame of 0.25 s is longer than the poll interval, so the wait logs on frames 0 to 4 and
    // finds the ad closed on frame 5.
    EXPECT_EQ(CountSince(start, "Wait Interstitial"), 5u) << "polled every 0.1 s, here every frame";
    // The 2.5 s since the show are far less than the countdown, so a restart would leave this
    // false.
    EXPECT_TRUE(ads.IsInterstitialReadyToShow()) << "the countdown was not started again";
}

TEST_F(AdScheduler, AFailedDisplayEndsTheWaitAsACloseWouldAndLoadsAgain)
{
    struct Case {
        const char* show;
        std::function<void(AdManager&)> call;
        Lines lines;
    };
    // A failed display never grants a reward, so both rewarded routes end in the video-closed
    // event. The failure itself comes a frame after the show, but it is acted on at the next poll:
    // two frames for the interstitial's 0.1 s of real time, ten for the video's half second.
    const Case cases[] = {
        {"ShowInterstitialAd",
         [](AdManager& ads) { ads.ShowInterstitialAd(); },
         {{2, "Show Interstitial"},
          {2, "Wait Interstitial"},
          {3, "Max Applovin Interstitial failed to display " + interstitialId},
          {4, "[Action_AdIsClosed]"},
          {4, "Preload inter"}}},
        {"InterstitialRewardedShow",
         [](AdManager& ads) { ads.InterstitialRewardedShow(); },
         {{0, "Show Interstitial"},
          {0, "Wait Interstitial"},
          {1, "Max Applovin Interstitial failed to display " + interstitialId},
          {2, "[Action_VideoIsClosed]"},
          {2, "Preload inter"}}},
        {"RewardedShow",
         [](AdManager& ads) { ads.RewardedShow(); },
         {{0, "Show rewarded"},
          {0, "[Action_ShowRewardedVideo]"},
          {1, "Max Applovin Video failed " + rewardedId},
          {10, "[Action_VideoIsClosed]"},
          {10, "Preload rewarded"},
          {10, "Max Applovin VideoFalse"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        // Each case needs a scheduler with a fresh countdown and fresh units; what the last case
        // left loading would otherwise add its lines here.
        Engine::World::Reset();
        house.displayFailureRate = 1;
        Apply();
        AdManager& ads = StartAds();
        RunUntilInterstitialAllowed(ads);
        const auto start = Now();
        c.call(ads);
        // Twelve frames reach the video's poll on frame 10 but stop short of any reload, which
        // needs twenty frames, so no loaded line belongs in the lists.
        Step(12, 0.1f, 0.05f); // 0.1 s of game time, 0.05 s of real time
        EXPECT_EQ(LinesSince(start), c.lines);
        EXPECT_FALSE(MediationSdk::IsShowingAd());
    }
}

TEST_F(AdScheduler, EveryBannerTheSdkLoadsIsShownAndHideBannerHidesIt)
{
    house.bannerRefreshSeconds = 30;
    Apply();
    AdManager& ads = StartAds();
    Step(4);
    const auto start = Now();
    Step(120); // 30 s
    // The mark is set on the frame the first banner loads, so the refresh lands exactly 120 frames
    // later. The scheduler shows the new banner without being asked again.
    EXPECT_EQ(LinesSince(start), (Lines{{1, "[OnAdRevenuePaid banner DE]"},
                                        {120, "Max Applovin Banner loaded"},
                                        {120, "[BannerIsReadyToShow]"},
                                        {120, "Current Banner Ads.BannerMaxApplovin"},
                                        {120, "Banner show"},
                                        {120, "[OnAdRevenuePaid banner DE]"}}));
    ads.HideBanner();
    // No step comes between the call and this check, so hiding has to take effect at once.
    EXPECT_EQ(TextsSince(start).back(), "Banner hide");
    EXPECT_FALSE(MediationSdk::BannerView(bannerId)->IsVisible());
}

TEST_F(AdScheduler, DestructionStopsTheRoutinesAndTheBannerListener)
{
    house.fillRate = 0;
    Apply();
    AdManager& ads = StartAds(); // loads asked for; their failures are due in a second
    // Taken while the scheduler still listens, hence one less after it is gone. The reference to
    // it must not be used once the step below has run.
    const auto listeners = ActionController::BannerIsReadyToShow.HandlerCount();
    Engine::Destroy(&ads.gameObject());
    Step();
    EXPECT_EQ(ActionController::BannerIsReadyToShow.HandlerCount(), listeners - 1);
    const auto start = Now();
    Step(100); // 25 s: the failures arrive at units that are gone, and nothing retries
    // Raised by hand, because no banner can load at a fill rate of 0. A listener left behind would
    // add its "Current Banner" line.
    ActionController::BannerIsReadyToShow();
    EXPECT_EQ(TextsSince(start), Texts{"[BannerIsReadyToShow]"});
}
