/*
 * Checks that displays and clicks from the ad formats feed shared, stored counters, and that
 * revenue reports carry the right format, unit and country. The fixture holds one ad of each
 * format and a trace that turns events into log lines. Each test takes a mark, acts, steps frames
 * so the SDK can answer, and compares the lines written since.
 */
#include "ads/AdReporting.h"

#include <functional>
#include <memory>

#include "AdTestSupport.h"
#include "ads/BannerMaxApplovin.h"
#include "ads/InterstitialMaxApplovin.h"
#include "ads/RewardedMaxApplovin.h"
#include "data/PlayerData.h"

using namespace AdTestSupport;
using Engine::AdSdk::MediationSdk;

namespace {

class AdCounting : public AdTest {
public:
    // The ads and the trace are members, so they are built before this body runs and the trace is
    // already listening when the SDK starts.
    AdCounting() { StartSdk(); }

    // Loads both full-screen units.
    void LoadUnits()
    {
        interstitial.Preload();
        rewarded.Preload();
        Step();
    }
    void ShowAndClose(bool rewardedAd)
    {
        rewardedAd ? rewarded.Show() : interstitial.Show();
        // A frame between showing and closing lets the display be reported first; the one after
        // the close lets the unit finish before it is loaded again.
        Step();
        MediationSdk::CloseShownAd();
        Step();
    }

    Ads::InterstitialMaxApplovin interstitial{"491c56e02090ca82", 10};
    Ads::RewardedMaxApplovin rewarded{"9621f8650c3dceda", 10};
    Ads::BannerMaxApplovin banner{"37f93a070955b889", 30, 30};
    AdEventTrace trace;
};

} // namespace

TEST_F(AdCounting, DisplaysAreCountedAcrossInterstitialsAndRewardedAds)
{
    const auto start = Now();
    // Alternating the formats shows that the numbering is shared: separate counters would give 1,
    // 1, 2, 2.
    for (bool rewardedAd : {false, true, false, true}) {
        LoadUnits();
        ShowAndClose(rewardedAd);
    }
    Texts shown;
    for (const std::string& text : TextsSince(start))
        if (text.rfind("[OnAdShownEvent", 0) == 0)
            shown.push_back(text);
    EXPECT_EQ(shown, (Texts{"[OnAdShownEvent 1]", "[OnAdShownEvent 2]", "[OnAdShownEvent 3]", "[OnAdShownEvent 4]"}));
    EXPECT_EQ(PlayerData::AdShownCount(), 4);
}

TEST_F(AdCounting, TheCountsGoOnFromWhatIsStored)
{
    // Values other than 0 prove that counting resumes from the record: 9 becomes 10 and 2 becomes
    // 3.
    PlayerData::SetAdShownCount(9);
    PlayerData::SetAdClickCount(2);
    LoadUnits();
    const auto start = Now();
    rewarded.Show();
    Step();
    MediationSdk::ClickShownAd();
    Step();
    EXPECT_EQ(CountSince(start, "[OnAdShownEvent 10]"), 1u);
    EXPECT_EQ(CountSince(start, "[OnAdClickEvent 3]"), 1u);
    EXPECT_EQ(PlayerData::AdShownCount(), 10);
    EXPECT_EQ(PlayerData::AdClickCount(), 3);
}

TEST_F(AdCounting, ClicksOnAllThreeFormatsAreCountedButBannerLoadsAreNoDisplays)
{
    banner.Preload();
    LoadUnits();
    banner.Show();
    // Taken after the banner is shown, so the list starts with its click, which must be number 1.
    const auto start = Now();
    MediationSdk::ClickBanner("37f93a070955b889");
    interstitial.Show();
    MediationSdk::ClickShownAd();
    Step();
    MediationSdk::CloseShownAd();
    rewarded.Show();
    MediationSdk::ClickShownAd();
    Step();
    Texts clicks;
    for (const std::string& text : TextsSince(start))
        if (text.rfind("[OnAdClickEvent", 0) == 0)
            clicks.push_back(text);
    EXPECT_EQ(clicks, (Texts{"[OnAdClickEvent 1]", "[OnAdClickEvent 2]", "[OnAdClickEvent 3]"}));
    EXPECT_EQ(PlayerData::AdClickCount(), 3);
    EXPECT_EQ(PlayerData::AdShownCount(), 2) << "the banner has no displays";
}

TEST_F(AdCounting, RevenueIsForwardedWithTheFormatAndTheCountryCodeOfThatMoment)
{
    struct Case {
        const char* format;
        std::function<void(AdCounting&)> earn;
        std::string adUnit;
        double revenue;
    } cases[] = {
        {"banner", [](AdCounting& t) { t.banner.Show(); }, "37f93a070955b889", house.bannerRevenue},
        {"inter", [](AdCounting& t) { t.interstitial.Show(); }, "491c56e02090ca82", house.interstitialRevenue},
        {"rewarded", [](AdCounting& t) { t.rewarded.Show(); }, "9621f8650c3dceda", house.rewardedRevenue},
    };
    banner.Preload();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        LoadUnits();
        // Set anew in each pass, because the previous one left "BR" behind.
        house.countryCode = "DE";
        Apply();
        const auto start = Now();
        c.earn(*this);
        house.countryCode = "BR"; // the player travels before the SDK reports
        Apply();
        Step();
        MediationSdk::CloseShownAd();
        EXPECT_EQ(CountSince(start, "[OnAdRevenuePaid " + std::string(c.format) + " BR]"), 1u);
        // Stops the test here if nothing was reported, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(trace.revenues.empty());
        const auto& ad = trace.revenues.back();
        EXPECT_EQ(ad.networkName, "House");
        EXPECT_EQ(ad.adUnitIdentifier, c.adUnit);
        EXPECT_DOUBLE_EQ(ad.revenue, c.revenue);
    }
    // The banner is never hidden after its pass, yet it must add no second payment during the
    // other two.
    EXPECT_EQ(trace.revenues.size(), 3u);
}
