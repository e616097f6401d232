#include <algorithm>
// The indicator widget as the game scene builds it: the empty part is the icon's grey variant over
// the coloured icon, and the number under the icon shows while the player has it turned on.

#include <memory>

#include "app/scenes/GameScene.h"
#include "app/scenes/SceneSetup.h"
#include "data/PlayerData.h"
#include "game/Indicator.h"
#include "game/IndicatorNumber.h"
#include "game/ProgressBar.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/SpriteAssets.h"
#include "platform/objects/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"

using namespace Engine;

namespace {

// Instantiates the game scene's own template under a canvas and runs one frame, so a test starts
// from a widget that holds 10 and has been through its first update.
class IndicatorWidgetTest : public TestSupport::DataStoreTest {
protected:
    IndicatorWidgetTest()
    {
        // Set before the canvas and the widget exist, so both are made for this screen size.
        Screen::SetSize(1080, 1920);
        auto settings = std::make_shared<IndicatorSettings>();
        SceneSetup::Configure(*settings, {.type = IndicatorType::Military,
                                          .icon = colour,
                                          .iconGray = grey,
                                          .startValue = 10});
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        widget = GameScene::IndicatorTemplate()->Instantiate(&canvas->transform());
        indicator = widget->GetComponent<Indicator>();
        // Create hands over the settings before SetValue, which is given no number: the 10 that
        // the tests see is the startValue from above.
        indicator->Create(settings);
        indicator->SetValue(false);
        driver.Step();
    }

    // Looked up by name at each call; the lookup also finds the object while it is inactive, which
    // the number test relies on.
    GameObject& Number() { return widget->transform().Find("Number")->gameObject(); }
    std::string NumberText() { return Number().GetComponent<RichText>()->GetText(); }

    // The two sprites are initialised before the constructor's body runs, and that body already
    // puts them into the settings.
    const SpriteRef colour = SpriteAssets::Load("sprites/icon_military");
    const SpriteRef grey = SpriteAssets::Load("sprites/icon_military_gray");
    GameObject* widget = nullptr;
    Indicator* indicator = nullptr;
};

} // namespace

TEST_F(IndicatorWidgetTest, TheEmptyPartIsTheDarkenedGreyIconOverTheColouredOneFromTheTop)
{
    Image& icon = *widget->transform().Find("Icon")->gameObject().GetComponent<Image>();
    Image& empty = *widget->transform().Find("Bar")->Find("Empty")->gameObject().GetComponent<Image>();
    ASSERT_TRUE(colour && grey);
    EXPECT_EQ(icon.GetSprite(), colour);
    EXPECT_EQ(empty.GetSprite(), grey);
    EXPECT_TRUE(empty.PreserveAspect()) << "the grey icon covers the coloured one exactly, not a rectangle";
    // Dark against the icon's own colours, so the filled part reads on every icon.
    const Color tint = empty.GetColor();
    EXPECT_LT(std::max({tint.r, tint.g, tint.b}), 0.4f);
    EXPECT_EQ(tint.a, 1);
    EXPECT_EQ(empty.GetFillOrigin(), Image::FillOrigin::End);
    driver.RunFor(2);
    EXPECT_NEAR(empty.FillAmount(), 0.5f, 0.03f) << "10 of 20: half of the icon grey";
}

TEST_F(IndicatorWidgetTest, TheNumberShowsTheValueWhileTurnedOnAndFollowsEachChange)
{
    EXPECT_FALSE(Number().ActiveSelf()) << "off until the player turns it on";
    // The switch takes effect within this call: no frame is run before the number is found active.
    PlayerData::SetIsIndicatorNumbersOn(true);
    EXPECT_TRUE(Number().ActiveSelf());
    EXPECT_EQ(NumberText(), "10");
    // A changed value, unlike the switch, is given a frame before its text is read: 10 - 3 = 7.
    indicator->ChangeValue(-3, false);
    driver.Step();
    EXPECT_EQ(NumberText(), "7");
    // 7 + 50 would be 57; the upper bound of 20 holds it.
    indicator->ChangeValue(50, false); // clamped to the bound
    driver.Step();
    EXPECT_EQ(NumberText(), "20");
    PlayerData::SetIsIndicatorNumbersOn(false);
    EXPECT_FALSE(Number().ActiveSelf());

    // A widget made while the numbers are on shows them from its first frame.
    PlayerData::SetIsIndicatorNumbersOn(true);
    // The second widget gets neither settings nor a value, so what makes its number appear is the
    // player's setting alone.
    GameObject* second = GameScene::IndicatorTemplate()->Instantiate(widget->transform().Parent());
    driver.Step();
    EXPECT_TRUE(second->transform().Find("Number")->gameObject().ActiveSelf());
    EXPECT_TRUE(second->GetComponent<IndicatorNumber>()->IsShown());
}
