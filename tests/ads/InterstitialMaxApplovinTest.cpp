/*
 * Checks a single interstitial unit from load through display to close or failure, without the
 * scheduler. The unit's state changes in two ways: at once by the test's own calls, and a frame
 * later when the SDK's callbacks arrive in Step(). Tests therefore look at IsReady, IsFailed and
 * IsClosed both before and after a step. The logged lines carry the unit's identifier, which tells
 * apart two units that listen to the same SDK events.
 */
#include "ads/InterstitialMaxApplovin.h"

#include "AdTestSupport.h"
#include "data/PlayerData.h"
#include "platform/ads/HouseAdCard.h"

using namespace AdTestSupport;
using Engine::AdSdk::MediationSdk;

namespace {

const std::string Id = "0123456789abcdef";

// The base classes supply the unit under test, the house settings and Loaded(), which brings the
// unit to a loaded state.
class InterstitialUnit : public FullScreenUnitTest<Ads::InterstitialMaxApplovin> {
public:
    InterstitialUnit() : FullScreenUnitTest(Id) {}
};

} // namespace

TEST_F(InterstitialUnit, LoadsOnPreloadAndLogsWithItsIdentifier)
{
    EXPECT_FLOAT_EQ(unit.TimeRequest(), 10);
    const auto start = Now();
    unit.Preload();
    EXPECT_FALSE(unit.IsReady()) << "the SDK answers later";
    Step();
    EXPECT_EQ(LinesSince(start), (Lines{{1, "Max Applovin Interstitial loaded" + Id}}));
    EXPECT_TRUE(unit.IsReady());
    EXPECT_FALSE(unit.IsFailed());
    EXPECT_FALSE(unit.IsClosed());
}

TEST_F(InterstitialUnit, PreloadOnALoadedUnitChangesNothing)
{
    Loaded();
    const auto start = Now();
    unit.Preload();
    unit.Preload();
    Step(3);
    EXPECT_TRUE(LinesSince(start).empty()) << "no new load was asked for";
    EXPECT_TRUE(unit.IsReady());
}

TEST_F(InterstitialUnit, HandlersAreSubscribedOnceHoweverOftenPreloadRuns)
{
    house.fillRate = 0;
    Apply();
    const auto start = Now();
    for (int i = 0; i < 3; ++i) {
        unit.Preload();
        Step();
    }
    // A handler added by each Preload would log one line for the first failure, two for the second
    // and three for the third, six in all instead of 3.
    EXPECT_EQ(CountSince(start, "Max Applovin Interstitial failed " + Id), 3u) << "one line per failure";

    house.fillRate = 1;
    Apply();
    Loaded();
    unit.Show();
    Step();
    // The same holds for the display handler: a second subscription would count this one ad twice.
    EXPECT_EQ(PlayerData::AdShownCount(), 1);
    EXPECT_EQ(CountSince(start, "[OnAdShownEvent 1]"), 1u);
    EXPECT_EQ(CountSince(start, "Max Applovin Interstitial loaded" + Id), 1u);
}

TEST_F(InterstitialUnit, ShowUsesTheAdUpAtOnceAndThePlayersCloseIsReported)
{
    Loaded();
    const auto start = Now();
    unit.Show();
    EXPECT_FALSE(unit.IsReady()) << "at once, before the SDK reports";
    EXPECT_FALSE(unit.IsClosed());
    ASSERT_TRUE(MediationSdk::IsShowingAd());
    Step();
    ASSERT_TRUE(MediationSdk::CloseShownAd());
    Step();
    EXPECT_EQ(LinesSince(start), (Lines{{1, "Max Applovin Interstitial displayed " + Id},
                                        {1, "[OnAdShownEvent 1]"},
                                        {1, "[OnAdRevenuePaid inter DE]"},
                                        {2, "Max Applovin Interstitial dismissed " + Id}}));
    EXPECT_TRUE(unit.IsClosed());
    EXPECT_FALSE(unit.IsReady());
    EXPECT_FALSE(unit.IsFailed());

    unit.Preload();
    EXPECT_FALSE(unit.IsClosed()) << "a new load starts from a clean state";
}

TEST_F(InterstitialUnit, ShowWithoutALoadedAdAsksNothingOfTheSdk)
{
    const auto start = Now();
    unit.Show();
    Step(2);
    EXPECT_FALSE(MediationSdk::IsShowingAd());
    EXPECT_TRUE(LinesSince(start).empty()) << "the SDK would have reported a failed display";
}

TEST_F(InterstitialUnit, FailuresAreReportedWithTheIdentifier)
{
    struct Case {
        const char* what;
        float fillRate;
        float displayFailureRate;
        Texts lines;
    } cases[] = {
        {"load", 0, 0, {"Max Applovin Interstitial failed " + Id}},
        {"display", 1, 1, {"Max Applovin Interstitial loaded" + Id, "Max Applovin Interstitial failed to display " + Id}},
    };
    // Each case makes its own unit, whose handlers go with it at the end of the pass; one left
    // over would repeat its lines in the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ads::InterstitialMaxApplovin failing{Id, 10};
        house.fillRate = c.fillRate;
        house.displayFailureRate = c.displayFailureRate;
        Apply();
        const auto start = Now();
        failing.Preload();
        Step();
        // In the load case the unit has nothing to show, so this call adds no line and the earlier
        // failure stands. In the display case the ad did load, and the failure comes from this
        // show.
        failing.Show();
        Step();
        EXPECT_EQ(TextsSince(start), c.lines);
        EXPECT_TRUE(failing.IsFailed());
        EXPECT_FALSE(failing.IsReady());
        EXPECT_FALSE(failing.IsClosed()) << "a failure is no close";
        EXPECT_FALSE(MediationSdk::IsShowingAd());
    }
    EXPECT_EQ(PlayerData::AdShownCount(), 0);
}

TEST_F(InterstitialUnit, CallbacksOfAnotherAdUnitAreNotItsOwn)
{
    Ads::InterstitialMaxApplovin other{"fedcba9876543210", 10};
    unit.Preload();
    Step();
    const auto start = Now();
    other.Preload();
    Step();
    EXPECT_EQ(TextsSince(start), Texts{"Max Applovin Interstitial loadedfedcba9876543210"});
    unit.Show();
    Step();
    // Both units hear the same display callback, so a handler that did not compare identifiers
    // would take this unit's ad as used up.
    EXPECT_TRUE(other.IsReady()) << "another unit's display leaves it loaded";
}
