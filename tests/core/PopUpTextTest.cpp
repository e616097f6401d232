/*
 * Checks text pop-ups frame by frame: a service copies a style, places the copy, and fades and
 * lifts it, at once or after a delay. The fixture builds an area, a service inside it and two
 * styles, and counts the copies among the service's children to see what was made or removed.
 * Tests call Show, advance the driver and then look; a step is 1/60 s, so 15 steps are 0.25 s.
 */
#include <string>
#include <vector>

#include "app/scenes/SceneSetup.h"
#include "core/UI/PopUpText.h"
#include "core/UI/PopUpTextItem.h"
#include "platform/objects/GameObject.h"
#include "platform/time/Time.h"
#include "platform/objects/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/UiTest.h"

using namespace Engine;
using CORE::UI::PopUpText;
using CORE::UI::PopUpTextItem;

namespace {

class PopUpTextTest : public TestSupport::UiTest {
protected:
    PopUpTextTest()
    {
        // The area must exist first: the service is placed under it and the styles keep a handle
        // to it.
        area = &MakeRect("Area", {1080, 1920});
        service = MakePopUpText("PopUpText");
    }

    // A pop-up style: a 200 × 80 label at font size 30 that starts transparent, kept inside the area.
    TemplateRef MakeStyle(const char* name)
    {
        const Handle<RectTransform> parent(area);
        return MakeTemplate(name, [parent](GameObject& root) {
            RectTransform& rect = RectOf(root);
            rect.SetSizeDelta({200, 80});
            Text* text = root.AddComponent<Text>();
            text->SetFontSize(30);
            CanvasGroup* group = root.AddComponent<CanvasGroup>();
            group->SetAlpha(0);
            PopUpTextItem* item = root.AddComponent<PopUpTextItem>();
            SceneSetup::Configure(*item, {.text = text, .canvasGroup = group, .parentRectTransform = parent.Get(), .rectTransform = &rect});
        });
    }

    PopUpText* MakePopUpText(const char* name)
    {
        GameObject& object = MakeRect(name, {100, 100}, {0, 0}, &area->gameObject()).gameObject();
        World::ConstructionScope scope;
        PopUpText* made = object.AddComponent<PopUpText>();
        // The order gives the style index passed to Show: 0 is Plain and 1 is Warning.
        SceneSetup::Configure(*made, {MakeStyle("Plain"), MakeStyle("Warning")});
        return made;
    }

    std::vector<PopUpTextItem*> Items() const
    {
        // Passing true includes inactive children, which the DestroyAll test needs in order to
        // count the one it switched off.
        return service->gameObject().GetComponentsInChildren<PopUpTextItem>(true);
    }
    static float Alpha(PopUpTextItem* item) { return item->gameObject().GetComponent<CanvasGroup>()->Alpha(); }
    static Text& Label(PopUpTextItem* item) { return *item->gameObject().GetComponent<Text>(); }

    RectTransform* area = nullptr;
    PopUpText* service = nullptr;
};

} // namespace

TEST_F(PopUpTextTest, TheLastServiceCreatedIsTheInstance)
{
    EXPECT_EQ(PopUpText::Instance.Get(), service);
    PopUpText* second = MakePopUpText("Second");
    EXPECT_EQ(PopUpText::Instance.Get(), second);
    Destroy(&second->gameObject());
    driver.Step();
    // The first service still exists but does not become the instance again. The step before this
    // matters, as destruction takes effect at the end of the frame.
    EXPECT_EQ(PopUpText::Instance.Get(), nullptr);
}

TEST_F(PopUpTextTest, AHidingPopUpFadesInHoldsFadesOutWhileRisingAndIsGoneAfterOneAndAHalfSeconds)
{
    // A size of -1 keeps the style's own font size, 30 here; the final true asks for the pop-up to
    // hide again.
    service->Show("A", -1, Vector2(300, 400), 0, true);
    ASSERT_EQ(Items().size(), 1u);
    PopUpTextItem* item = Items()[0];
    // The handle turns false once the object is destroyed, so the end can be checked without using
    // item, which would dangle by then.
    const Handle<GameObject> object(&item->gameObject());
    EXPECT_EQ(Label(item).GetText(), "A");
    EXPECT_EQ(Label(item).FontSize(), 30);
    const Vector3 start = item->transform().Position();
    EXPECT_FLOAT_EQ(start.x, 300);
    EXPECT_FLOAT_EQ(start.y, 400);
    const float startY = item->transform().LocalPosition().y;

    driver.Steps(15); // 0.25 s
    EXPECT_NEAR(Alpha(item), 1, 1e-5f);
    // At frame 15 + 59 = 74 the label is still full; eight frames later it is part way through
    // fading.
    driver.Steps(59); // the hold
    EXPECT_FLOAT_EQ(Alpha(item), 1);
    driver.Steps(8);
    EXPECT_GT(Alpha(item), 0);
    EXPECT_LT(Alpha(item), 1);
    // 15 + 59 + 8 + 7 = 89 frames; the next one is frame 90, or 1.5 s.
    driver.Steps(7); // one frame before the end
    ASSERT_TRUE(object);
    EXPECT_NEAR(item->transform().LocalPosition().y - startY, 100, 0.1f);
    // Still short of 100 on this frame, so the rise lasts until the very end.
    EXPECT_LT(item->transform().LocalPosition().y - startY, 100);
    driver.Step();
    EXPECT_FALSE(object);
}

TEST_F(PopUpTextTest, APopUpThatStaysEndsFullyVisibleAHundredUnitsUpEvenWhenTheGameIsPaused)
{
    Time::SetTimeScale(0); // the animation runs on real time
    service->Show("Stay", 48, Vector2(0, 0), 1, false);
    PopUpTextItem* item = Items().at(0);
    const float startY = item->transform().LocalPosition().y;
    EXPECT_EQ(Label(item).FontSize(), 48);
    // 200 frames are over 3 s, more than twice the life of a hiding pop-up, so this one would be
    // gone if it were going to hide.
    driver.Steps(200);
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_FLOAT_EQ(Alpha(item), 1);
    EXPECT_FLOAT_EQ(item->transform().LocalPosition().y - startY, 100);
}

TEST_F(PopUpTextTest, AStyleOutsideTheListOrAnEmptyTextShowsNothing)
{
    // With two styles the valid indexes are 0 and 1, so 2 and -1 are the nearest ones outside.
    service->Show("x", -1, Vector2(0, 0), 2, true);
    service->Show("x", -1, Vector2(0, 0), -1, true);
    EXPECT_TRUE(Items().empty());

    service->Show("", -1, Vector2(0, 0), 0, true); // the copy is made but not animated
    ASSERT_EQ(Items().size(), 1u);
    // Two seconds pass, longer than a hiding pop-up lives, yet the copy remains and stays
    // transparent.
    driver.Steps(120);
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Alpha(Items()[0]), 0);
    EXPECT_EQ(Label(Items()[0]).GetText(), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PopUpTextTest, TheDelayedShowUsesTheServicesPositionWhenItComes)
{
    // Even a delay of 0 waits for the next step, so nothing exists yet.
    service->Show("Later", 100, 0, true, 0.0f);
    EXPECT_TRUE(Items().empty());
    // Moved after the call: a position read when Show was called would put the pop-up in the wrong
    // place.
    service->transform().SetPosition({250, 700, 5});
    driver.Step();
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0]->transform().Position(), Vector3(250, 700, 5));
    EXPECT_EQ(Label(Items()[0]).FontSize(), 100);

    service->Show("Timed", -1, 0, true, 0.5f);
    // Half a second is 30 frames, so after 29 only the first pop-up is there. It is still well
    // within its own 90 frames and goes on counting.
    driver.Steps(29);
    EXPECT_EQ(Items().size(), 1u);
    driver.Step();
    EXPECT_EQ(Items().size(), 2u);
}

TEST_F(PopUpTextTest, DestroyAllTakesTheActivePopUpsAtTheEndOfTheFrame)
{
    service->Show("a", -1, Vector2(0, 0), 0, false);
    service->Show("b", -1, Vector2(0, 0), 1, false);
    service->Show("c", -1, Vector2(0, 0), 0, false);
    // Switching the third pop-up off takes it out of DestroyAll's reach, so it is the one left
    // over.
    Items()[2]->gameObject().SetActive(false);
    service->DestroyAll();
    EXPECT_EQ(Items().size(), 3u);
    driver.Step();
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Label(Items()[0]).GetText(), "c");
    EXPECT_TRUE(service);
}

TEST_F(PopUpTextTest, ShiftKeepsThePopUpInsideItsArea)
{
    // A 200-wide pop-up inside a 100-wide area: it sticks out on both sides; the left edge wins.
    area->SetSizeDelta({100, 1000});
    // Empty text gives a copy without an animation, so nothing else moves it while the test places
    // it and calls its own Show.
    service->Show("", -1, Vector2(540, 960), 0, false);
    PopUpTextItem* item = Items().at(0);
    item->Show("wide", -1, false, true, 0);
    // Corner 0 supplies the left edge, 1 the top and 2 the right.
    const auto edges = area->GetWorldCorners();
    const auto own = RectOf(item->gameObject()).GetWorldCorners();
    EXPECT_NEAR(own[0].x, edges[0].x, 1e-3f);
    EXPECT_GT(own[2].x, edges[2].x);

    // Raised by the offset times the world scale, then pushed down to the area's top.
    area->SetSizeDelta({1000, 300});
    item->transform().SetPosition({540, 960, 0});
    const float scale = item->transform().LossyScale().y;
    item->Show("up", -1, false, true, 50);
    // An offset of 50 stays inside the area and is kept whole; 1000 below would leave it, so there
    // the two top edges end up level.
    EXPECT_NEAR(item->transform().Position().y, 960 + 50 * scale, 1e-3f);
    // Put back first, because the previous Show left the pop-up raised and the offset is added to
    // where it stands.
    item->transform().SetPosition({540, 960, 0});
    item->Show("far up", -1, false, true, 1000);
    EXPECT_NEAR(RectOf(item->gameObject()).GetWorldCorners()[1].y, area->GetWorldCorners()[1].y, 1e-3f);
}
