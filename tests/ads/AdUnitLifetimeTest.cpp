// The units are plain objects, outside the events' check for freed engine objects: one that goes
// before the run ends (a test, a reset) must take its SDK handlers with it, or the SDK's next
// callback calls freed memory (ASan reports it in the sanitizer build).

#include <memory>

#include "AdTestSupport.h"
#include "ads/BannerMaxApplovin.h"
#include "ads/InterstitialMaxApplovin.h"
#include "ads/RewardedMaxApplovin.h"

using namespace AdTestSupport;
using Engine::AdSdk::MediationSdk;

namespace {

class AdUnitLifetime : public AdTest {
public:
    AdUnitLifetime() { StartSdk(); }
    AdEventTrace trace;
};

} // namespace

TEST_F(AdUnitLifetime, AUnitThatGoesBeforeItsLoadAnswersIsNotCalled)
{
    auto& banners = MediationSdk::BannerEvents().Loaded;
    auto& interstitials = MediationSdk::InterstitialEvents().Loaded;
    auto& rewarded = MediationSdk::RewardedEvents().Loaded;
    const std::size_t before[] = {banners.HandlerCount(), interstitials.HandlerCount(), rewarded.HandlerCount()};

    auto banner = std::make_unique<Ads::BannerMaxApplovin>("banner-unit", 30, 30);
    auto interstitial = std::make_unique<Ads::InterstitialMaxApplovin>("interstitial-unit", 10);
    auto video = std::make_unique<Ads::RewardedMaxApplovin>("rewarded-unit", 10);
    banner->Preload();
    banner->Preload(); // the banner subscribes again on every Preload that is not loaded yet
    interstitial->Preload();
    video->Preload();
    EXPECT_EQ(banners.HandlerCount(), before[0] + 2);
    EXPECT_EQ(interstitials.HandlerCount(), before[1] + 1);
    EXPECT_EQ(rewarded.HandlerCount(), before[2] + 1);

    const auto start = Now();
    banner.reset();
    interstitial.reset();
    video.reset();
    EXPECT_EQ(banners.HandlerCount(), before[0]);
    EXPECT_EQ(interstitials.HandlerCount(), before[1]);
    EXPECT_EQ(rewarded.HandlerCount(), before[2]);

    Step(2); // the house network answers the three loads
    EXPECT_EQ(CountSince(start, "Max Applovin Banner loaded"), 0u);
    EXPECT_EQ(CountSince(start, "[BannerIsReadyToShow]"), 0u);
    EXPECT_EQ(CountSince(start, "Max Applovin Interstitial loadedinterstitial-unit"), 0u);
}
