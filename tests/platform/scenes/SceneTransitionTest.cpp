/*
 * Checks the fade between scenes: an overlay rises to opaque, the new scene loads behind it, and
 * the overlay fades away. The fixture registers two small scenes whose builders record their names
 * in builds, so a test can tell which loads really happened. Frames are stepped with separate
 * frame and real times, because the fade follows real time. Refused requests are checked by their
 * return value, their log line and the absence of a build.
 */
#include <string>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/scenes/SceneTransition.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class SceneTransitionTest : public TestSupport::EngineTest {
protected:
    SceneTransitionTest()
    {
        Screen::SetSize(1080, 1920);
        for (const char* name : {"First", "Second"})
            SceneManager::Register(name, [this, name] {
                builds.push_back(name);
                GameObject::Create(std::string(name) + "Object");
            });
        SceneManager::LoadScene("First");
        driver.Step();
        // The load of First belongs to the setup, so it is dropped and builds holds only what a
        // test causes.
        builds.clear();
    }

    // The overlay's opacity after each of `frames` frames, and the scene active then.
    struct Sample {
        float alpha;
        std::string scene;
    };
    std::vector<Sample> Run(int frames, float frameTime, float realTime)
    {
        std::vector<Sample> samples;
        for (int i = 0; i < frames; ++i) {
            // The sample is taken after the step, so the first one already includes one frame of
            // fading.
            driver.Step(frameTime, realTime);
            samples.push_back({SceneTransition::OverlayAlpha(), SceneManager::ActiveSceneName()});
        }
        return samples;
    }

    std::vector<std::string> builds;
};

} // namespace

TEST_F(SceneTransitionTest, RisesToOpaqueLoadsThenFadesAwayByRealTime)
{
    // The colour's own alpha of 0.1 does not limit the fade, which still climbs from 0 to 1.
    ASSERT_TRUE(SceneTransition::Fade("Second", Color(0.2f, 0.3f, 0.4f, 0.1f), 2.0f));
    EXPECT_TRUE(SceneTransition::IsRunning());
    EXPECT_EQ(SceneTransition::OverlayAlpha(), 0);

    // Frames of 0.125 s of real time; the frame time does not matter (a paused game still switches).
    const auto samples = Run(10, 0.0f, 0.125f);
    // Each frame adds 0.125 * 2 = 0.25, so the overlay is opaque after four. The load takes effect
    // in the fifth, which stays at 1, and the fall starts in the sixth.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1, 1, 0.75f, 0.5f, 0.25f, 0, 0};
    const char* scenes[] = {"First", "First", "First", "First", "Second", "Second", "Second", "Second", "Second", "Second"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(samples[i].alpha, expected[i]) << i;
        EXPECT_EQ(samples[i].scene, scenes[i]) << i;
    }
    EXPECT_EQ(builds, std::vector<std::string>{"Second"});
    EXPECT_FALSE(SceneTransition::IsRunning());
    EXPECT_EQ(GameObject::Find("SceneTransition"), nullptr);
    EXPECT_EQ(GameObject::Find("FirstObject"), nullptr);
    EXPECT_NE(GameObject::Find("SecondObject"), nullptr);
}

TEST_F(SceneTransitionTest, TheOverlayHasTheColourAboveEveryCanvasAndCatchesThePointer)
{
    GameObject* ui = GameObject::Create("UI");
    ui->AddComponent<Canvas>();
    GameObject* wall = GameObject::Create("Wall", ui->transform());
    // Stretched anchors with no extra size make the wall fill the canvas, so it lies under the
    // tested point in the middle of the 1080 by 1920 screen.
    RectOf(*wall).SetAnchors({0, 0}, {1, 1});
    RectOf(*wall).SetSizeDelta({0, 0});
    Image* underneath = wall->AddComponent<Image>();

    SceneTransition::Fade("Second", Color(0.2f, 0.3f, 0.4f, 0.9f), 1.0f);
    driver.Step(0.1f, 0.1f); // the overlay's own opacity after a tenth of a second at speed 1
    const auto hits = EventSystem::RaycastAll({540, 960});
    ASSERT_FALSE(hits.empty());
    EXPECT_NE(hits.front(), underneath);
    const Image* overlay = dynamic_cast<const Image*>(hits.front());
    ASSERT_NE(overlay, nullptr);
    // Red, green and blue come from the request, but the alpha is the progress of the fade, 0.1 s
    // * 1 = 0.1, and not the requested 0.9.
    EXPECT_EQ(overlay->GetColor(), Color(0.2f, 0.3f, 0.4f, 0.1f));
    EXPECT_EQ(Canvas::AllInDrawOrder().back()->SortingOrder(), SceneTransition::SortingOrder);
}

TEST_F(SceneTransitionTest, ARequestDuringATransitionIsIgnoredAndLogged)
{
    ASSERT_TRUE(SceneTransition::Fade("Second", Color(0, 0, 0, 1), 2.0f));
    driver.Step(0.1f, 0.1f);
    EXPECT_FALSE(SceneTransition::Fade("First", Color(1, 1, 1, 1), 2.0f));
    EXPECT_TRUE(log.Contains("Scene transition to 'First' ignored: the transition to 'Second' is still running"));
    // At speed 2 the rise and the fall take half a second each, so 2 s ends the transition. The
    // refused request is not queued, so First is never built.
    driver.RunFor(2.0);
    EXPECT_EQ(builds, std::vector<std::string>{"Second"});

    // Once it has ended the next one is taken.
    EXPECT_TRUE(SceneTransition::Fade("First", Color(0, 0, 0, 1), 2.0f));
    driver.RunFor(2.0);
    EXPECT_EQ(builds, (std::vector<std::string>{"Second", "First"}));
}

TEST_F(SceneTransitionTest, BadRequestsAreLoggedAndChangeNothingOrUseASafeSpeed)
{
    EXPECT_FALSE(SceneTransition::Fade("Nowhere", Color(0, 0, 0, 1), 2.0f));
    EXPECT_TRUE(log.Contains("Scene transition to 'Nowhere' ignored: no scene of that name is registered"));
    EXPECT_FALSE(SceneTransition::IsRunning());

    // A speed of 0 would never bring the overlay to opaque, so the request is accepted but runs at
    // speed 1.
    ASSERT_TRUE(SceneTransition::Fade("Second", Color(0, 0, 0, 1), 0.0f));
    EXPECT_TRUE(log.Contains("Scene transition to 'Second': the speed multiplier 0.000000 is not a positive number; using 1"));
    driver.RunFor(1.1); // a second up at speed 1, then the load
    EXPECT_EQ(builds, std::vector<std::string>{"Second"});
}
