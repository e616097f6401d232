/*
 * Checks scene changes made through the controller: dialogs and pop-ups are closed, a black
 * overlay fades in, the scene is loaded behind it and the overlay fades away. The fixture
 * registers two scenes whose builders only note their names, so the tests can count frames up to a
 * build and see which scene was built. A request made while a transition is running is dropped.
 */
#include <string>
#include <vector>

#include "services/SceneController.h"
#include "app/scenes/SceneSetup.h"
#include "core/UI/Dialog.h"
#include "core/UI/PopUpText.h"
#include "core/UI/PopUpTextItem.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/scenes/SceneTransition.h"
#include "platform/objects/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/UiTest.h"

using namespace Engine;
using CORE::UI::Dialog;
using CORE::UI::PopUpText;

namespace {

class SceneControllerTest : public TestSupport::UiTest {
protected:
    SceneControllerTest()
    {
        for (const char* name : {"GameScene", "Other"})
            SceneManager::Register(name, [this, name] { builds.push_back(name); });
        SceneManager::LoadScene("GameScene");
        driver.Step();
        // Forgets the fixture's own load, which took effect in the step above, so the tests count
        // only the builds they cause.
        builds.clear();
        // The load took the fixture's canvas with the old scene: give this one its own.
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    Dialog& MakeDialog(const char* name)
    {
        World::ConstructionScope scope;
        Dialog* dialog = GameObject::Create(name)->AddComponent<Dialog>();
        SceneSetup::Configure(*dialog, name);
        return *dialog;
    }

    PopUpText& MakePopUps()
    {
        const TemplateRef style = MakeTemplate("PopUp", [](GameObject& root) {
            RectTransform& rect = RectOf(root);
            Text* text = root.AddComponent<Text>();
            CanvasGroup* group = root.AddComponent<CanvasGroup>();
            // The item has no separate parent here, so its own rectangle serves as both.
            SceneSetup::Configure(*root.AddComponent<CORE::UI::PopUpTextItem>(),
                                  {.text = text, .canvasGroup = group, .parentRectTransform = &rect, .rectTransform = &rect});
        });
        World::ConstructionScope scope;
        PopUpText* service = MakeRect("PopUps", {100, 100}).gameObject().AddComponent<PopUpText>();
        SceneSetup::Configure(*service, {style});
        return *service;
    }

    // Frames until the named scene has been built, at most two seconds' worth.
    int FramesUntilBuilt(std::size_t count)
    {
        // The count is the total noted since the fixture cleared the list, not the builds from
        // this call on. The frame that builds the scene is included, and -1 means that it never
        // came.
        for (int frames = 1; frames <= 120; ++frames) {
            driver.Step();
            if (builds.size() >= count)
                return frames;
        }
        return -1;
    }

    std::vector<std::string> builds;
};

} // namespace

TEST_F(SceneControllerTest, LoadSceneClosesTheDialogsAndPopUpsAtOnceThenFadesToTheScene)
{
    Dialog& settings = MakeDialog("SettingsDialog");
    Dialog& language = MakeDialog("LocalizationDialog");
    settings.OpenDialog();
    language.OpenDialog();
    // Opened a second time while already open, to show that a dialog asked for twice leaves no
    // entry behind after the load.
    settings.OpenDialog();
    PopUpText& popUps = MakePopUps();
    popUps.Show("+5", -1, Vector2(300, 300), 0, true);
    // Makes sure that a pop-up exists, or the later check that none is left would prove nothing.
    ASSERT_EQ(popUps.gameObject().GetComponentsInChildren<CORE::UI::PopUpTextItem>().size(), 1u);

    SceneController::LoadScene("Other");
    EXPECT_TRUE(Dialog::ActiveDialogs().empty());
    EXPECT_FALSE(settings.IsOpened());
    EXPECT_FALSE(language.IsOpened());
    EXPECT_TRUE(SceneTransition::IsRunning());
    // The dialogs were gone before any frame, while the pop-ups are checked after one. This frame
    // is the first of the transition's 31, which leaves 30 for the count below; the restart test
    // steps none beforehand and counts 31.
    driver.Step();
    EXPECT_TRUE(popUps.gameObject().GetComponentsInChildren<CORE::UI::PopUpTextItem>().empty());

    // Opaque black at speed 2: half a second up (30 frames), the load in the next frame.
    EXPECT_EQ(FramesUntilBuilt(1), 30);
    EXPECT_EQ(builds, std::vector<std::string>{"Other"});
    EXPECT_EQ(SceneController::GetActiveScene(), "Other");
    // The new scene is built while the overlay is still opaque, so the switch itself is not seen.
    EXPECT_FLOAT_EQ(SceneTransition::OverlayAlpha(), 1);
    // Half a second for the overlay to fade away, and a little over.
    driver.RunFor(0.55);
    EXPECT_FALSE(SceneTransition::IsRunning());
}

TEST_F(SceneControllerTest, RestartSceneReloadsTheActiveSceneWithTheSameTransition)
{
    EXPECT_EQ(SceneController::GetActiveScene(), "GameScene");
    SceneController::RestartScene();
    EXPECT_TRUE(SceneTransition::IsRunning());
    EXPECT_EQ(FramesUntilBuilt(1), 31);
    EXPECT_EQ(builds, std::vector<std::string>{"GameScene"});

    // Asked again while the overlay still fades away: dropped by the transition, which logs it.
    SceneController::RestartScene();
    EXPECT_TRUE(log.Contains("Scene transition to 'GameScene' ignored: the transition to 'GameScene' is still running"));
    // Long enough for a whole second transition of about one second, so a count still at 1 shows
    // that the request was dropped and not queued.
    driver.RunFor(2.0);
    EXPECT_EQ(builds.size(), 1u);
}

TEST(SceneControllerSettings, DefaultToOpaqueBlackAtTwiceTheSpeed)
{
    EXPECT_EQ(SceneController::Color, Color(0, 0, 0, 1));
    EXPECT_EQ(SceneController::FadeMultiplier, 2.0f);
}
