/*
 * Opens and closes three kinds of dialog and samples their fade, position, scale and active state
 * at chosen frames. MakeDialog builds the dialog with a CanvasGroup and an inner panel and leaves
 * both in the fixture, where the tests read the animated values. Nothing moves until the driver
 * steps, so the step counts decide which moment of an animation is examined. The last dialog kind
 * is driven by an Animator whose controller is also built here.
 */
#include <memory>
#include <string>

#include "app/scenes/SceneSetup.h"
#include "core/UI/ComeOutDialog.h"
#include "core/UI/JumpingDialog.h"
#include "core/UI/PopUpDialog.h"
#include "platform/animation/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/time/Time.h"
#include "platform/objects/World.h"
#include "platform/ui/CanvasGroup.h"
#include "support/UiTest.h"

using namespace Engine;
using namespace CORE::UI;

namespace {

class DialogKinds : public TestSupport::UiTest {
protected:
    // A dialog object with a group fade and an inner panel, configured inside one construction scope.
    template <class T> T& MakeDialog(const std::string& name, const std::function<void(GameObject&)>& extra = {})
    {
        GameObject& object = MakeRect(name.c_str(), {1080, 1920}).gameObject();
        GameObject& inner = MakeRect("Panel", {800, 1000}, {}, &object).gameObject();
        // All components are added and configured before the scope ends, so the dialog has its
        // name, panel and group by then.
        World::ConstructionScope scope;
        group = object.AddComponent<CanvasGroup>();
        panel = &inner.transform();
        // The hook runs before the dialog component is added, so an Animator from it is already on
        // the object.
        if (extra)
            extra(object);
        T* dialog = object.AddComponent<T>();
        SceneSetup::Configure(*dialog, name);
        SceneSetup::Configure(*dialog, {.panel = panel, .group = group});
        return *dialog;
    }

    // Compares local positions axis by axis within 0.0001, since animated values are not exact
    // floats.
    static void ExpectAt(const Transform& transform, Vector3 expected)
    {
        const Vector3 at = transform.LocalPosition();
        EXPECT_NEAR(at.x, expected.x, 1e-4f);
        EXPECT_NEAR(at.y, expected.y, 1e-4f);
        EXPECT_NEAR(at.z, expected.z, 1e-4f);
    }

    // Both point into the dialog made last; another MakeDialog call in the same test would
    // overwrite them.
    CanvasGroup* group = nullptr;
    Transform* panel = nullptr;
};

// Open plays for 0.2 s, Close for 0.3 s and ends with the event that hides the dialog.
std::shared_ptr<AnimatorController> ComeOutController()
{
    auto controller = std::make_shared<AnimatorController>();
    AnimationClip close(0.3f);
    // The event sits at the very end of the 0.3 s clip, so the dialog remains visible for the
    // whole closing animation.
    close.AddEvent(0.3f, "DialogClosed");
    controller->AddTrigger("Open").AddTrigger("Close");
    controller->AddState("Hidden", AnimationClip(0)).AddState("Opened", AnimationClip(0.2f)).AddState("Closing", close);
    // Transitions from any state let Open interrupt Closing, and let a hidden dialog be opened
    // again.
    controller->AddAnyStateTransition("Opened").When(AnimatorCondition::Trigger("Open"));
    controller->AddAnyStateTransition("Closing").When(AnimatorCondition::Trigger("Close"));
    return controller;
}

} // namespace

TEST_F(DialogKinds, APopUpDialogFadesInWhileItsPanelTravelsFromBelowToAbove)
{
    PopUpDialog& dialog = MakeDialog<PopUpDialog>("PolicyDialog");
    // Placed off centre on purpose: opening must bring the dialog back to the origin.
    dialog.transform().SetLocalPosition({30, 40, 0});
    Time::SetTimeScale(0); // real time drives it
    Dialog::OpenDialog("PolicyDialog");
    EXPECT_TRUE(dialog.gameObject().ActiveSelf());
    ExpectAt(dialog.transform(), {0, 0, 0});
    ExpectAt(*panel, {0, -80, 0});
    EXPECT_EQ(group->Alpha(), 0);
    // Halfway through the 30 frames the fade is past one half and the panel has already crossed
    // the middle on its way from -80 to 80.
    driver.Steps(15);
    EXPECT_GT(group->Alpha(), 0.5f);
    EXPECT_GT(panel->LocalPosition().y, 0);
    driver.Steps(15);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    ExpectAt(*panel, {0, 80, 0});

    dialog.CloseDialog();
    EXPECT_FALSE(dialog.IsOpened());
    // Closing takes 30 frames as well. After 29 the dialog is still active, and the next one hides
    // it; the panel stays at 80 because closing only fades.
    driver.Steps(29);
    EXPECT_TRUE(dialog.gameObject().ActiveSelf());
    EXPECT_GT(group->Alpha(), 0);
    ExpectAt(*panel, {0, 80, 0});
    driver.Step();
    EXPECT_FALSE(dialog.gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    ExpectAt(*panel, {0, 80, 0});
}

TEST_F(DialogKinds, OpeningAnOpenPopUpDialogRestartsItsAnimation)
{
    PopUpDialog& dialog = MakeDialog<PopUpDialog>("RateUsDialog");
    dialog.OpenDialog();
    // Forty frames are more than the 30 the opening needs, so the second open starts from a
    // finished animation.
    driver.Steps(40);
    dialog.OpenDialog();
    EXPECT_EQ(group->Alpha(), 0);
    ExpectAt(*panel, {0, -80, 0});
    // Each open adds an entry, so the same dialog is listed twice.
    EXPECT_EQ(Dialog::ActiveDialogs().size(), 2u);
    driver.Steps(30);
    ExpectAt(*panel, {0, 80, 0});
}

TEST_F(DialogKinds, APopUpDialogReopenedDuringItsCloseFadeStaysOpen)
{
    PopUpDialog& dialog = MakeDialog<PopUpDialog>("StartDialog");
    dialog.OpenDialog();
    driver.Steps(30);
    dialog.CloseDialog();
    // Ten frames into the 30-frame close fade, the dialog is opened again. The 60 frames that
    // follow outlast the remaining 20, so a leftover fade would have hidden it by then.
    driver.Steps(10);
    dialog.OpenDialog();
    driver.Steps(60);
    EXPECT_TRUE(dialog.gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    ExpectAt(*panel, {0, 80, 0});
}

TEST_F(DialogKinds, AJumpingDialogFadesInAndBouncesInATenthAndAHalf)
{
    JumpingDialog& dialog = MakeDialog<JumpingDialog>("Jump");
    dialog.transform().SetLocalPosition({5, 5, 0});
    // With frames of 0.01 s the step counts read as hundredths of a second: the fade is done at
    // 0.04, the scale is at 1.02 at 0.08 and back to 1 at 0.14.
    driver.SetFrameSeconds(0.01f);
    dialog.OpenDialog();
    EXPECT_TRUE(dialog.gameObject().ActiveSelf());
    ExpectAt(dialog.transform(), {0, 0, 0});
    EXPECT_EQ(group->Alpha(), 0);
    driver.Steps(4);
    EXPECT_NEAR(group->Alpha(), 1, 1e-5f);
    EXPECT_EQ(panel->LocalScale(), Vector3::One());
    driver.Steps(4);
    EXPECT_NEAR(panel->LocalScale().x, 1.02f, 1e-5f);
    EXPECT_NEAR(panel->LocalScale().y, 1.02f, 1e-5f);
    EXPECT_EQ(panel->LocalScale().z, 1);
    driver.Steps(6);
    EXPECT_NEAR(panel->LocalScale().x, 1, 1e-5f);

    // No step follows, so this kind of dialog is hidden within the call itself.
    dialog.CloseDialog();
    EXPECT_FALSE(dialog.gameObject().ActiveSelf());
}

TEST_F(DialogKinds, AComeOutDialogStaysVisibleUntilItsCloseAnimationEnds)
{
    Animator* animator = nullptr;
    ComeOutDialog& dialog = MakeDialog<ComeOutDialog>("SettingsDialog", [&](GameObject& object) {
        animator = object.AddComponent<Animator>();
        animator->SetController(ComeOutController());
    });
    EXPECT_FALSE(dialog.gameObject().ActiveSelf());

    Dialog::OpenDialog("SettingsDialog");
    EXPECT_TRUE(dialog.gameObject().ActiveSelf());
    // The animator needs a frame before the trigger set by opening moves it to its new state.
    driver.Step();
    EXPECT_TRUE(animator->IsInState("Opened"));

    Dialog::CloseDialog("SettingsDialog");
    // The dialog counts as closed at once, although its object stays active until the animation
    // ends.
    EXPECT_FALSE(dialog.IsOpened());
    EXPECT_TRUE(Dialog::ActiveDialogs().empty());
    driver.Steps(10);
    EXPECT_TRUE(animator->IsInState("Closing"));
    EXPECT_TRUE(dialog.gameObject().ActiveSelf());
    // Twenty frames in total are enough to pass the 0.3 s event that hides the object.
    driver.Steps(10);
    EXPECT_FALSE(dialog.gameObject().ActiveSelf());

    Dialog::OpenDialog("SettingsDialog"); // opens again from the start
    driver.Step();
    EXPECT_TRUE(animator->IsInState("Opened"));
}

TEST_F(DialogKinds, AComeOutDialogWithoutAnimatorIsHiddenAtOnce)
{
    ComeOutDialog& dialog = MakeDialog<ComeOutDialog>("Bare");
    dialog.OpenDialog();
    dialog.CloseDialog();
    EXPECT_FALSE(dialog.gameObject().ActiveSelf());
    // Opening and closing still work without an Animator, leaving two warnings in all.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
}
