/*
 * Checks a widget that keeps a number from 0 to 20, stores it, and animates an icon and a bar when
 * it changes. The fixture builds the widget tree and its settings by hand; a test calls Create,
 * then SetValue, then ChangeValue, and steps the driver to let the animation run. Numbers and
 * stored text are expected at once, while colours and the bar follow over later frames. The fill
 * image covers the empty share, 1 - value / 20, so an empty indicator has a fill amount of 1.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneSetup.h"
#include "core/UI/PopUpText.h"
#include "core/UI/PopUpTextItem.h"
#include "data/PlayerData.h"
#include "game/Indicator.h"
#include "game/IndicatorWarning.h"
#include "game/ProgressBar.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "support/DataStoreTest.h"

using namespace Engine;

namespace {

// Both flash colours differ from the icon's resting white and from each other, so an exact colour
// comparison tells which state the icon is in.
const Color Increased(0, 1, 0, 1);
const Color Decreased(1, 0, 0, 1);

class IndicatorTest : public TestSupport::DataStoreTest {
protected:
    IndicatorTest()
    {
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        GameObject& root = Child("Finance", *canvasObject);
        GameObject& iconObject = Child("Icon", root);
        GameObject& barObject = Child("Bar", root);
        GameObject& fillObject = Child("Fill", barObject);
        GameObject& valueObject = Child("Value", root);
        // The scope stays open to the end of the constructor, so the components below are all
        // added and given their references before it closes.
        World::ConstructionScope scope;
        icon = iconObject.AddComponent<Image>();
        barObject.AddComponent<Image>();
        fill = fillObject.AddComponent<Image>();
        bar = barObject.AddComponent<ProgressBar>();
        SceneSetup::Configure(*bar, fill);
        value = valueObject.AddComponent<RichText>();
        indicator = root.AddComponent<Indicator>();
        SceneSetup::Configure(*indicator, {.indicatorIcon = icon,
                                           .progressBar = bar,
                                           .valueIncreasedColor = Increased,
                                           .valueDecreasedColor = Decreased,
                                           .value = value});

        settings = std::make_shared<IndicatorSettings>();
        // The start value 10 is half of the range, which leaves room to hit both bounds and gives
        // a resting fill of 1 - 10 / 20 = 0.5.
        SceneSetup::Configure(*settings, {.type = IndicatorType::Finance, .icon = Sprite::Make("finance", nullptr), .startValue = 10});
    }

    static GameObject& Child(const char* name, GameObject& parent)
    {
        GameObject* object = GameObject::Create(name, parent.transform());
        // Called for its effect on the new object; the returned rect is not needed here.
        RectOf(*object);
        return *object;
    }

    std::vector<std::string> ChangeLines() const
    {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can only match at the very start, so this keeps the
        // lines that begin with the prefix, in logged order.
        for (const std::string& line : log.Texts(LogLevel::Info))
            if (line.rfind("Change Value", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // Steps until the indicator has no routine left (or a limit), returning the frames taken.
    int RunChanges(int limit = 600)
    {
        int frames = 0;
        // The count covers every running routine, not just the indicator's. The limit keeps an
        // endless animation from hanging the test; the result is then the limit itself, 600 frames
        // or 10 seconds.
        while (frames < limit && Engine::detail::Routines::Count() > 0) {
            driver.Step();
            ++frames;
        }
        return frames;
    }

    GameObject* canvasObject = nullptr;
    Image* icon = nullptr;
    Image* fill = nullptr;
    ProgressBar* bar = nullptr;
    // Its object is destroyed on the first frame, so this pointer must not be used after a driver
    // step.
    RichText* value = nullptr;
    Indicator* indicator = nullptr;
    IndicatorSettingsRef settings;
};

} // namespace

TEST_F(IndicatorTest, ValuesAreClampedIntoTheBoundAndStoredAtOnce)
{
    indicator->Create(settings);
    indicator->SetValue(false);
    EXPECT_EQ(indicator->CurrentValue(), 10);
    EXPECT_EQ(PlainText("FinanceCount"), "10");

    // 10 + 15 = 25 is cut to 20, and the later 20 - 25 = -5 is raised to 0. The stored text is
    // checked without a step in between, so it can't depend on the animation.
    indicator->ChangeValue(15, false);
    EXPECT_EQ(indicator->CurrentValue(), 20);
    EXPECT_EQ(PlainText("FinanceCount"), "20");
    indicator->ChangeValue(-25, false);
    EXPECT_EQ(indicator->CurrentValue(), 0);
    EXPECT_EQ(PlainText("FinanceCount"), "0");
    // Each line holds the value before the change and the delta as requested, not as clamped: the
    // second says 15 although only 10 was added. The first line comes from SetValue, which applies
    // the start value as a change from 0.
    EXPECT_EQ(ChangeLines(), (std::vector<std::string>{"Change Value Finance; current value = 0; value =10",
                                                       "Change Value Finance; current value = 10; value =15",
                                                       "Change Value Finance; current value = 20; value =-25"}));
}

TEST_F(IndicatorTest, AZeroDeltaDoesNothingAtAll)
{
    indicator->Create(settings);
    indicator->ChangeValue(0, false);
    indicator->ChangeValue(0, true);
    EXPECT_TRUE(ChangeLines().empty());
    // Create alone stores nothing either, so the key is still missing here.
    EXPECT_EQ(PlainText("FinanceCount"), "(absent)");
    EXPECT_EQ(Engine::detail::Routines::Count(), 0u);
    driver.Steps(10);
    EXPECT_EQ(icon->GetColor(), Color::White());
    EXPECT_EQ(fill->FillAmount(), 1);
}

TEST_F(IndicatorTest, TheStartValueIsShownWithoutFlashes)
{
    indicator->Create(settings);
    indicator->Clear();
    indicator->SetValue(false);
    int frames = 0;
    // Steps by hand instead of through RunChanges because the icon has to be checked on every
    // single frame, where a short flash could otherwise go unnoticed.
    while (Engine::detail::Routines::Count() > 0 && frames < 600) {
        driver.Step();
        ++frames;
        ASSERT_EQ(icon->GetColor(), Color::White()) << "frame " << frames;
    }
    EXPECT_NEAR(frames, 60, 2); // only the fill moves, for about a second
    EXPECT_NEAR(fill->FillAmount(), 0.5f, 1.0f / 60);
    EXPECT_GT(fill->FillAmount(), 0.5f); // the target is approached, not written
}

TEST_F(IndicatorTest, RestoringAStoredZeroLeavesTheIndicatorEmptyAndWritesNothing)
{
    indicator->Create(settings);
    indicator->Clear();
    indicator->SetValue(true);
    EXPECT_EQ(indicator->CurrentValue(), 0);
    EXPECT_EQ(PlainText("FinanceCount"), "(absent)");
    RunChanges();
    EXPECT_EQ(fill->FillAmount(), 1);

    // Puts a value in the store behind the indicator's back; 15 differs from the start value 10,
    // so reading it proves that SetValue(true) restores and does not start afresh.
    SetPlainText("FinanceCount", "15");
    indicator->Clear();
    indicator->SetValue(true);
    EXPECT_EQ(indicator->CurrentValue(), 15);
}

TEST_F(IndicatorTest, AChangeFlashesTheIconMovesTheBarAndTurnsWhiteAgain)
{
    indicator->Create(settings);
    indicator->SetValue(false);
    RunChanges();
    const float before = fill->FillAmount();

    indicator->ChangeValue(5, false);
    driver.Steps(6); // 0.1 s of colour
    EXPECT_EQ(icon->GetColor(), Increased);
    // The bar waits until the colour flash is over, so after these 6 frames it has not moved yet.
    EXPECT_NEAR(fill->FillAmount(), before, 1e-6f);
    driver.Steps(30);
    EXPECT_EQ(icon->GetColor(), Increased);
    EXPECT_LT(fill->FillAmount(), before);
    const int rest = RunChanges();
    EXPECT_NEAR(rest, 30 + 6, 3); // the rest of the fill, then 0.1 s back to white
    EXPECT_EQ(icon->GetColor(), Color::White());
    // 10 + 5 = 15, and 1 - 15 / 20 = 0.25; the tolerance is one frame's worth because the fill
    // stops close to its target.
    EXPECT_NEAR(fill->FillAmount(), 0.25f, 1.0f / 60);

    indicator->ChangeValue(-3, false);
    driver.Steps(6);
    EXPECT_EQ(icon->GetColor(), Decreased);
}

TEST_F(IndicatorTest, QuickChangesRunSideBySideAndAimAtTheValueCurrentWhenTheirFillBegins)
{
    indicator->Create(settings);
    indicator->SetValue(false);
    RunChanges();
    indicator->ChangeValue(6, false);
    // One frame is well inside the first change's 6-frame flash, so the second change starts
    // before the first has moved the bar. The value goes 10, 16, 4.
    driver.Step();
    indicator->ChangeValue(-12, false);
    EXPECT_EQ(indicator->CurrentValue(), 4);
    RunChanges();
    // Both fills began after both changes: the bar ends near 1 - 4 / 20.
    EXPECT_NEAR(fill->FillAmount(), 0.8f, 2.0f / 60);
    EXPECT_EQ(icon->GetColor(), Color::White());
    EXPECT_EQ(ChangeLines().size(), 3u);
}

TEST_F(IndicatorTest, TheValueLabelIsRemovedOnTheFirstFrame)
{
    // A handle can be asked whether its object still exists, which a raw pointer cannot; it has to
    // be taken before the first step.
    const Handle<GameObject> label(&value->gameObject());
    EXPECT_TRUE(label);
    driver.Step();
    EXPECT_FALSE(label);
}

TEST_F(IndicatorTest, ClearStopsTheAnimationAndKeepsTheStoredValue)
{
    indicator->Create(settings);
    EXPECT_EQ(icon->GetSprite(), settings->Icon());
    EXPECT_TRUE(icon->PreserveAspect());
    indicator->SetValue(false);
    RunChanges();
    indicator->ChangeValue(4, false);
    driver.Steps(3); // half-way through the flash
    indicator->Clear();
    EXPECT_EQ(indicator->CurrentValue(), 0);
    EXPECT_EQ(icon->GetColor(), Color::White());
    EXPECT_EQ(fill->FillAmount(), 1);
    // Runs well past the rest of the flash, so a routine that survived Clear would show by
    // recolouring the icon or moving the bar.
    driver.Steps(30);
    EXPECT_EQ(icon->GetColor(), Color::White());
    EXPECT_EQ(fill->FillAmount(), 1);
    // Clear resets only the value in memory: 10 + 4 = 14 was stored by the change and stays there
    // for a later restore.
    EXPECT_EQ(PlainText("FinanceCount"), "14");
}

TEST_F(IndicatorTest, ItsNameIsShownAsAPopUpText)
{
    indicator->Create(settings);
    indicator->ShowIndicatorName();
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u); // no service yet

    GameObject* serviceObject = GameObject::Create("PopUps", canvasObject->transform());
    const TemplateRef style = MakeTemplate("Name", [](GameObject& root) {
        Text* text = root.AddComponent<Text>();
        CanvasGroup* group = root.AddComponent<CanvasGroup>();
        SceneSetup::Configure(*root.AddComponent<CORE::UI::PopUpTextItem>(), {.text = text, .canvasGroup = group, .rectTransform = &RectOf(root)});
    });
    {
        World::ConstructionScope scope;
        SceneSetup::Configure(*serviceObject->AddComponent<CORE::UI::PopUpText>(), {style});
    }
    indicator->ShowIndicatorName();
    driver.Step();
    const auto shown = serviceObject->GetComponentsInChildren<Text>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetText(), settings->GetName());
    EXPECT_EQ(shown[0]->FontSize(), 100);
    // 90 frames are 1.5 seconds, by which time the text has removed itself from under the service
    // object.
    driver.Steps(90);
    EXPECT_TRUE(serviceObject->GetComponentsInChildren<Text>().empty());
}

// At 3 or below (and above 0) the widget beats: it swells up to an eighth larger and its meter's empty
// part glows red at the height of each beat; above the threshold, or at 0, it is still in its own colours.
TEST_F(IndicatorTest, ALowIndicatorBeatsAndGlowsRedUntilItRisesAgain)
{
    const Color rest(0.2f, 0.2f, 0.3f, 1), red(0.9f, 0.1f, 0.1f, 1);
    auto* warning = indicator->gameObject().AddComponent<IndicatorWarning>();
    // The bar's fill image is passed as the empty part, since it is the piece that grows as the
    // value falls.
    SceneSetup::Configure(*warning, {.indicator = indicator, .empty = fill, .emptyColor = rest, .warningColor = red});
    indicator->Create(settings);
    indicator->SetValue(false);

    struct Beat {
        // The starting extremes lie outside any expected scale or red, so the first sampled frame
        // replaces them.
        float smallest = 10, largest = 0, reddest = 0;
    };
    auto watch = [&](float seconds) {
        Beat beat;
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            driver.Step();
            const float scale = indicator->transform().LocalScale().x;
            beat.smallest = std::min(beat.smallest, scale);
            beat.largest = std::max(beat.largest, scale);
            beat.reddest = std::max(beat.reddest, fill->GetColor().r);
        }
        return beat;
    };
    struct Case {
        int delta;
        bool beats;
    };
    // From 10: to 4, to 3 (the threshold), to 1, to 0 (over), back to 5.
    for (const Case& c : {Case{-6, false}, Case{-1, true}, Case{-2, true}, Case{-1, false}, Case{5, false}}) {
        indicator->ChangeValue(c.delta, false);
        // Watching two full beat lengths catches both the smallest and the largest scale, whatever
        // point of the beat the watch starts at.
        const Beat beat = watch(2 * IndicatorWarning::BeatSeconds);
        SCOPED_TRACE(indicator->CurrentValue());
        EXPECT_EQ(warning->IsWarning(), c.beats);
        if (c.beats) {
            EXPECT_NEAR(beat.smallest, 1, 0.01f);
            EXPECT_NEAR(beat.largest, 1.12f, 0.01f);
            EXPECT_NEAR(beat.reddest, red.r, 0.02f);
        } else {
            // Only the state after the watch is compared, not the extremes, so a beat still under
            // way at the change, as on the step from 1 to 0, has time to settle.
            EXPECT_FLOAT_EQ(indicator->transform().LocalScale().x, 1);
            EXPECT_EQ(fill->GetColor(), rest);
        }
    }
}
