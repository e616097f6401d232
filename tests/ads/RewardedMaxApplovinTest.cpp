/*
 * Checks a single rewarded-video unit through load, display, reward, close and failure, without
 * the scheduler. Preload() logs the loaded state it finds before deciding whether to ask for an
 * ad, and later changes arrive with the SDK's callbacks during Step(). Reward and close are
 * separate reports, and a test reaches one or the other outcome by how many frames it leaves the
 * ad on screen before closing it.
 */
#include "ads/RewardedMaxApplovin.h"

#include "AdTestSupport.h"
#include "data/PlayerData.h"

using namespace AdTestSupport;
using Engine::AdSdk::MediationSdk;

namespace {

const std::string Id = "00112233445566ff";

class RewardedUnit : public FullScreenUnitTest<Ads::RewardedMaxApplovin> {
public:
    RewardedUnit() : FullScreenUnitTest(Id) {}
};

} // namespace

TEST_F(RewardedUnit, PreloadLogsWhetherTheUnitIsLoadedAndLoadsOnlyWhenItIsNot)
{
    EXPECT_FLOAT_EQ(unit.TimeRequest(), 10);
    const auto start = Now();
    unit.Preload();
    EXPECT_FALSE(unit.IsReady());
    Step();
    unit.Preload();
    Step(2);
    // The second Preload, in frame 1, logs True and asks for nothing: two further frames bring no
    // second "loaded" line.
    EXPECT_EQ(LinesSince(start), (Lines{{0, "Max Applovin VideoFalse"},
                                        {1, "Max Applovin Video loaded" + Id},
                                        {1, "Max Applovin VideoTrue"}}));
    EXPECT_TRUE(unit.IsReady());
}

TEST_F(RewardedUnit, HandlersAreSubscribedOnceHoweverOftenPreloadRuns)
{
    house.fillRate = 0;
    Apply();
    const auto start = Now();
    for (int i = 0; i < 3; ++i) {
        unit.Preload();
        Step();
    }
    EXPECT_EQ(CountSince(start, "Max Applovin Video failed " + Id), 3u);
    EXPECT_TRUE(unit.IsFailed());

    house.fillRate = 1;
    Apply();
    Loaded();
    unit.Show();
    Step();
    // With a display handler added by each Preload, this single ad would be counted several times.
    EXPECT_EQ(PlayerData::AdShownCount(), 1);
    EXPECT_EQ(CountSince(start, "[OnAdShownEvent 1]"), 1u);
}

TEST_F(RewardedUnit, ShowKeepsTheUnitReadyUntilTheAdIsDisplayed)
{
    Loaded();
    const auto start = Now();
    unit.Show();
    // The interstitial unit gives up its ready state inside Show; this one does so only when the
    // display is reported, so code that polls IsReady in between still sees true.
    EXPECT_TRUE(unit.IsReady());
    EXPECT_FALSE(unit.IsClosed());
    EXPECT_FALSE(unit.IsRewarded());
    Step();
    EXPECT_EQ(LinesSince(start), (Lines{{1, "Max Applovin Rewarded displayed " + Id},
                                        {1, "[OnAdShownEvent 1]"},
                                        {1, "[OnAdRevenuePaid rewarded DE]"}}));
    EXPECT_FALSE(unit.IsReady());
    EXPECT_FALSE(unit.IsFailed());
}

TEST_F(RewardedUnit, ClosingReportsClosedAndRewardedOnlyWhenTheRewardCameFirst)
{
    // The frames are quarter seconds: 21 of them keep the ad up for 5.25 s, long enough for the
    // reward, and 8 for only 2 s. The rewarded case comes first and both use the same unit, so the
    // second also proves that an earlier reward is cleared.
    struct Case {
        int quarterSecondsOnScreen;
        bool rewarded;
    } cases[] = {{21, true}, {8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quarterSecondsOnScreen);
        Loaded();
        const auto start = Now();
        unit.Show();
        Step(c.quarterSecondsOnScreen);
        ASSERT_TRUE(MediationSdk::CloseShownAd());
        Step();
        EXPECT_TRUE(unit.IsClosed());
        EXPECT_EQ(unit.IsRewarded(), c.rewarded);
        EXPECT_FALSE(unit.IsReady());
        EXPECT_FALSE(unit.IsFailed());
        EXPECT_EQ(CountSince(start, "Max Applovin Video rewarded " + Id), c.rewarded ? 1u : 0u);
        // The close is the last report, so when IsClosed turns true the reward, if there was one,
        // is already in.
        EXPECT_EQ(TextsSince(start).back(), "Max Applovin Video closed " + Id);
    }
}

TEST_F(RewardedUnit, AFailedDisplayReportsFailedButNotClosed)
{
    house.displayFailureRate = 1;
    Apply();
    Loaded();
    const auto start = Now();
    unit.Show();
    Step(3);
    // A failed display logs the same text as a failed load, so the log alone does not tell the two
    // apart.
    EXPECT_EQ(TextsSince(start), Texts{"Max Applovin Video failed " + Id});
    EXPECT_TRUE(unit.IsFailed());
    EXPECT_FALSE(unit.IsReady());
    EXPECT_FALSE(unit.IsClosed());
    EXPECT_FALSE(unit.IsRewarded());
}
