/*
 * Plays named sprite animations on a renderer and checks the sprite and colour shown after a given
 * number of frames. The fixture configures one animator with a looping animation, a single-frame
 * one, one without frames and a second entry under an already used name. Tests start or stop an
 * animation, advance the driver and read the renderer back.
 */
#include <string>
#include <vector>

#include "app/scenes/SceneSetup.h"
#include "core/FrameAnimator.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class FrameAnimatorTest : public TestSupport::EngineTest {
protected:
    FrameAnimatorTest()
    {
        for (const char* name : {"a0", "a1", "a2", "b0"})
            sprites.push_back(Sprite::Make(name, nullptr));
        GameObject* object = GameObject::Create("Animated");
        World::ConstructionScope scope;
        renderer = object->AddComponent<SpriteRenderer>();
        animator = object->AddComponent<CORE::FrameAnimator>();
        // The second "Walk" holds only b0, so a lookup that took the later entry would show up at
        // once as the wrong sprite.
        SceneSetup::Configure(*animator, {.spriteRenderer = renderer,
                                          .frameAnimations = {{"Walk", {sprites[0], sprites[1], sprites[2]}, 0.1f, Color(1, 0, 0, 1)},
                                                              {"Idle", {sprites[3]}, 0.5f, Color(0, 1, 0, 0.5f)},
                                                              {"Tint", {}, 0.1f, Color(0, 0, 1, 1)},
                                                              {"Walk", {sprites[3]}, 0.1f, Color::White()}}});
    }

    // A dash stands for a renderer that has no sprite yet.
    std::string Shown() const { return renderer->GetSprite() ? renderer->GetSprite()->name : "-"; }

    std::vector<SpriteRef> sprites;
    SpriteRenderer* renderer = nullptr;
    CORE::FrameAnimator* animator = nullptr;
};

} // namespace

TEST_F(FrameAnimatorTest, FramesLoopAtTheirTimeStepInTheAnimationsColour)
{
    ASSERT_TRUE(animator->StartAnimation("Walk")); // the first of that name
    EXPECT_EQ(renderer->GetColor(), Color(1, 0, 0, 1));
    std::vector<std::string> shown{Shown()};
    for (int step = 0; step < 4; ++step) {
        driver.Steps(6); // 0.1 s
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"a0", "a1", "a2", "a0", "a1"}));
    // Five frames are one short of the 0.1 s step, so the sprite must not have moved on yet.
    driver.Steps(5);
    EXPECT_EQ(Shown(), "a1");
}

TEST_F(FrameAnimatorTest, StartingAnotherStopsTheFirstAtOnce)
{
    animator->StartAnimation("Walk");
    driver.Steps(6);
    ASSERT_TRUE(animator->StartAnimation("Idle"));
    EXPECT_EQ(Shown(), "b0");
    EXPECT_EQ(renderer->GetColor(), Color(0, 1, 0, 0.5f));
    // One second spans ten steps of Walk, enough for a leftover routine to bring back one of its
    // sprites.
    driver.Steps(60);
    EXPECT_EQ(Shown(), "b0");
}

TEST_F(FrameAnimatorTest, StopKeepsTheLastFrameAndUnknownNamesStopToo)
{
    animator->StartAnimation("Walk");
    driver.Steps(6);
    animator->StopAnimation();
    driver.Steps(30);
    EXPECT_EQ(Shown(), "a1");
    EXPECT_FALSE(animator->IsPlaying());

    animator->StartAnimation("Walk");
    // Names are case-sensitive. The failed start still ends the running Walk, which stays on its
    // first frame.
    EXPECT_FALSE(animator->StartAnimation("walk"));
    EXPECT_FALSE(animator->IsPlaying());
    driver.Steps(30);
    EXPECT_EQ(Shown(), "a0");
}

TEST_F(FrameAnimatorTest, AnAnimationWithoutFramesOnlySetsTheColour)
{
    animator->StartAnimation("Walk");
    // Counts as started because the name exists, although nothing is left playing afterwards.
    ASSERT_TRUE(animator->StartAnimation("Tint"));
    EXPECT_EQ(renderer->GetColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(Shown(), "a0");
    EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(FrameAnimatorTest, WithoutARendererItWarnsAndPlaysNothing)
{
    SceneSetup::Configure(*animator, {.spriteRenderer = nullptr, .frameAnimations = {{"Walk", {sprites[0]}, 0.1f, Color::White()}}});
    // The result only says that the name was found; with no renderer nothing plays, and a single
    // warning is logged.
    EXPECT_TRUE(animator->StartAnimation("Walk"));
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}
