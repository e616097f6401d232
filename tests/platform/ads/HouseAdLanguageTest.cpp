// The house network's ads speak the player's language: the banner follows a change of language
// while it is up, the full-screen ad and its countdown are made in the current one.

#include <gtest/gtest.h>

#include <string>

#include "platform/ads/HouseAdCard.h"
#include "platform/ads/HouseBannerView.h"
#include "platform/objects/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using namespace Engine;
using namespace Engine::AdSdk;

namespace {

// The language is static state of Localization, so the destructor reloads it to keep a test's last
// SetLanguage from reaching the tests that run after it. The destructor's body runs before dataDir
// is destroyed.
class HouseAdLanguageTest : public TestSupport::EngineTest {
protected:
    ~HouseAdLanguageTest() override { Localization::Reload(); }
    TestSupport::TempDataDir dataDir;
};

} // namespace

TEST_F(HouseAdLanguageTest, TheBannerAndTheFullScreenAdAreInTheCurrentLanguage)
{
    ASSERT_TRUE(Localization::SetLanguage("EN"));
    // The view is created directly, without starting the SDK or loading an ad, so only its text is
    // under test.
    HouseBannerView* banner = HouseBannerView::Create("banner-unit", BannerPosition::BottomCenter);
    banner->SetVisible(true);
    banner->SetCreativeShown(true);
    EXPECT_EQ(banner->Caption()->GetText(), "QUORVANE: how long can you rule?");

    ASSERT_TRUE(Localization::SetLanguage("DE"));
    // The first check ties the caption to its key, the second pins the German words, so a lookup
    // that still answered in English would fail.
    EXPECT_EQ(banner->Caption()->GetText(), Localization::Translate("housebanner"));
    EXPECT_EQ(banner->Caption()->GetText(), "QUORVANE: Wie lange könnt Ihr regieren?");

    HouseAdCard* card = HouseAdCard::Create(AdFormat::Rewarded);
    EXPECT_EQ(card->Body()->GetText(), Localization::Translate("housead"));
    EXPECT_NE(card->Body()->GetText().find("Wie viele Tage"), std::string::npos);
    card->SetSecondsToReward(4);
    // The countdown is reached through the card's child of that name.
    const Text* countdown = card->gameObject().transform().Find("Countdown")->gameObject().GetComponent<Text>();
    EXPECT_EQ(countdown->GetText(), "Belohnung in 4 s");

    // The same view is switched a second time without being made again.
    ASSERT_TRUE(Localization::SetLanguage("RU"));
    EXPECT_EQ(banner->Caption()->GetText(), Localization::Translate("housebanner"));
}
