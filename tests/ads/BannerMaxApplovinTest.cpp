/*
 * Checks a single banner unit against the house network, without the scheduler. Each test marks
 * the log with Now(), calls the unit, advances frames with Step() and compares the lines written
 * since the mark. The network answers in a later frame, so the state read straight after Preload()
 * is still the old one. A changed house setting is followed by Apply() before the load it is meant
 * for.
 */
#include "ads/BannerMaxApplovin.h"

#include "AdTestSupport.h"
#include "platform/ads/HouseBannerView.h"

using namespace AdTestSupport;
using Engine::AdSdk::BannerPosition;
using Engine::AdSdk::MediationSdk;

namespace {

const std::string Id = "37f93a070955b889";

class BannerUnit : public AdTest {
public:
    BannerUnit() { StartSdk(); }

    Ads::BannerMaxApplovin unit{Id, 30, 30};
    AdEventTrace trace;
};

} // namespace

TEST_F(BannerUnit, PreloadCreatesATransparentBannerAtTheBottomAndAnnouncesItsLoad)
{
    EXPECT_FLOAT_EQ(unit.TimeShow(), 30);
    EXPECT_FLOAT_EQ(unit.TimeRequest(), 30);
    const auto start = Now();
    unit.Preload();
    auto* view = MediationSdk::BannerView(Id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Position(), BannerPosition::BottomCenter);
    EXPECT_EQ(view->Strip()->GetColor(), (Engine::Color{0, 0, 0, 0}));
    EXPECT_FALSE(unit.IsReady());
    Step();
    EXPECT_TRUE(unit.IsReady());
    EXPECT_FALSE(unit.IsFailed());
    EXPECT_FALSE(view->IsVisible()) << "showing is the scheduler's decision";

    unit.Preload(); // a loaded banner returns at once
    Step();
    // The numbers are frames since the mark: the request in frame 0, the answer in frame 1. The
    // second Preload, made in frame 1, adds no line of its own.
    EXPECT_EQ(LinesSince(start), (Lines{{0, "Banner request"}, {1, "Max Applovin Banner loaded"}, {1, "[BannerIsReadyToShow]"}}));
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Warning).empty()) << "the banner was not created twice";
}

TEST_F(BannerUnit, ShowsOnlyALoadedBannerAndHidesAlways)
{
    const auto start = Now();
    unit.Preload();
    unit.Show();
    unit.Hide();
    auto* view = MediationSdk::BannerView(Id);
    EXPECT_FALSE(view->IsVisible());
    Step();
    unit.Show();
    EXPECT_TRUE(view->IsVisible());
    Step();
    unit.Hide();
    EXPECT_FALSE(view->IsVisible());
    // The first Show leaves no line because nothing was loaded yet, while the Hide after it is
    // logged although the banner was not visible.
    EXPECT_EQ(TextsSince(start), (Texts{"Banner request", "Banner hide", "Max Applovin Banner loaded",
                                        "[BannerIsReadyToShow]", "Banner show", "[OnAdRevenuePaid banner DE]",
                                        "Banner hide"}));
}

TEST_F(BannerUnit, AFailedLoadCarriesTheSdkMessage)
{
    house.fillRate = 0;
    Apply();
    const auto start = Now();
    unit.Preload();
    Step(3);
    EXPECT_EQ(TextsSince(start), (Texts{"Banner request", "Max Applovin Banner failed No fill"}));
    EXPECT_TRUE(unit.IsFailed());
    EXPECT_FALSE(unit.IsReady());
}

TEST_F(BannerUnit, EveryFreshAdTheSdkLoadsIsAnnouncedAgain)
{
    house.bannerRefreshSeconds = 1;
    Apply();
    unit.Preload();
    Step();
    unit.Show();
    const auto start = Now();
    Step(4);
    // The first ad's revenue comes one frame after its show. The refresh second is four frames of
    // 0.25 s, so the next ad is announced in frame 4.
    EXPECT_EQ(LinesSince(start), (Lines{{1, "[OnAdRevenuePaid banner DE]"},
                                        {4, "Max Applovin Banner loaded"},
                                        {4, "[BannerIsReadyToShow]"},
                                        {4, "[OnAdRevenuePaid banner DE]"}}));
}
