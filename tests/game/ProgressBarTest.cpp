/*
 * Checks the fill animation of ProgressBar frame by frame. ChangeProgress returns a routine that
 * some component has to start, and the fixture offers two hosts: the bar itself and a separate
 * runner, which shows what happens when the host outlives the bar. A fill amount of 1 means empty,
 * and frames last a quarter of a second so that exact float comparisons hold.
 */
#include <vector>

#include "app/scenes/SceneSetup.h"
#include "game/ProgressBar.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "support/UiTest.h"

using namespace Engine;

namespace {

// An empty component that only hosts routines, so that they do not belong to the bar.
class Runner : public Component {};

class IndicatorBar : public TestSupport::UiTest {
protected:
    IndicatorBar()
    {
        RectTransform& rect = MakeRect("Bar", {100, 100});
        RectTransform& fillRect = MakeRect("Fill", {100, 100}, {}, &rect.gameObject());
        World::ConstructionScope scope;
        mask = rect.gameObject().AddComponent<Image>();
        fill = fillRect.gameObject().AddComponent<Image>();
        fill->SetType(Image::Type::Filled);
        bar = rect.gameObject().AddComponent<ProgressBar>();
        SceneSetup::Configure(*bar, fill);
        driver.SetFrameSeconds(0.25f); // exact in binary: the steps add up without rounding
    }

    // The fill amount after each frame until the animation ends.
    std::vector<float> Animate(float progress)
    {
        std::vector<float> amounts{fill->FillAmount()};
        // Starting the routine runs it up to its first wait, so the second sample already holds
        // the write for t = 0.
        const RoutineHandle running = runner.StartRoutine(bar->ChangeProgress(progress));
        amounts.push_back(fill->FillAmount());
        for (int frame = 0; running.IsRunning() && frame < 100; ++frame) {
            driver.Step();
            amounts.push_back(fill->FillAmount());
        }
        return amounts;
    }

    Runner& runner = *GameObject::Create("Runner")->AddComponent<Runner>();
    Image* mask = nullptr;
    Image* fill = nullptr;
    ProgressBar* bar = nullptr;
};

} // namespace

// The fill is set to 0.3 first, so the final 1 can only come from Create.
TEST_F(IndicatorBar, CreateShowsTheIconAndStartsEmpty)
{
    const SpriteRef icon = Sprite::Make("finance", nullptr);
    fill->SetFillAmount(0.3f);
    bar->Create(icon);
    EXPECT_EQ(mask->GetSprite(), icon);
    EXPECT_TRUE(mask->PreserveAspect());
    EXPECT_EQ(fill->FillAmount(), 1);
}

TEST_F(IndicatorBar, TheFillStepsPerFrameAndStopsShortOfTheTarget)
{
    driver.Step(); // the frame time of the first step is the last frame's
    bar->Create(nullptr);
    // Four frames of 0.25 s at speed 1: t = 0, 0.25, 0.5, 0.75 are written, t = 1 ends.
    EXPECT_EQ(Animate(0.0f), (std::vector<float>{1, 1, 0.75f, 0.5f, 0.25f, 0.25f}));
    // The next animation starts from where the fill stands.
    EXPECT_EQ(Animate(0.75f), (std::vector<float>{0.25f, 0.25f, 0.375f, 0.5f, 0.625f, 0.625f}));
}

TEST_F(IndicatorBar, SpeedShortensTheAnimation)
{
    driver.Step();
    bar->Create(nullptr);
    bar->SetSpeed(2);
    // At speed 2 each frame advances t by 0.5: 0 and 0.5 are written, and reaching 1 ends the
    // routine, leaving the fill at 0.5.
    EXPECT_EQ(Animate(0.0f), (std::vector<float>{1, 1, 0.5f, 0.5f}));
    // A speed of 0 would never finish, so it is refused with a warning and the old speed stays.
    bar->SetSpeed(0);
    EXPECT_EQ(bar->Speed(), 2);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

// Clear ends routines hosted by the bar itself; a later step could otherwise overwrite the emptied
// fill.
TEST_F(IndicatorBar, ClearEmptiesTheBarAndTheBarsOwnRoutinesStop)
{
    driver.Step();
    bar->Create(nullptr);
    const RoutineHandle own = bar->StartRoutine(bar->ChangeProgress(0));
    driver.Step();
    bar->Clear();
    EXPECT_FALSE(own.IsRunning());
    EXPECT_EQ(fill->FillAmount(), 1);
}

// Destroying the bar does not stop a routine hosted by the runner, so the routine has to notice by
// itself that the bar has gone.
TEST_F(IndicatorBar, AnAnimationRunByAnotherComponentEndsWhenTheBarIsGone)
{
    driver.Step();
    bar->Create(nullptr);
    const RoutineHandle running = runner.StartRoutine(bar->ChangeProgress(0));
    Destroy(&bar->gameObject());
    driver.Steps(2);
    EXPECT_FALSE(running.IsRunning());
}
