/*
 * Checks how Dialog keeps its two static lists, one of existing dialogs and one of opened dialogs,
 * and how the calls by name and the close-all call use them. ProbeDialog writes down which
 * animation hooks ran and then lets the base show or hide the object, so tests can compare the
 * recorded calls with the lists. A dialog enters the first list when it is made, and the second
 * each time it is opened.
 */
#include <string>
#include <vector>

#include "app/scenes/SceneSetup.h"
#include "core/UI/Dialog.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "support/UiTest.h"

using namespace Engine;
using CORE::UI::Dialog;

namespace {

// Records the animation calls; shows and hides like the base.
class ProbeDialog : public Dialog {
public:
    // In call order, with repeats kept, so opening twice is visible as two entries.
    std::vector<std::string> calls;

protected:
    void openDialogAnimation() override
    {
        calls.push_back("open");
        Dialog::openDialogAnimation();
    }
    void closeDialogAnimation() override
    {
        calls.push_back("close");
        Dialog::closeDialogAnimation();
    }
};

// Forgets to call the base when closing.
class StubbornDialog : public Dialog {
public:
    // With the base skipped, closing this dialog does not take it off the active list.
    void CloseDialog() override {}
};

class DialogTest : public TestSupport::UiTest {
protected:
    // Makes a ProbeDialog unless a test names another type. Names need not be unique, and one test
    // relies on that.
    template <class T = ProbeDialog> T& MakeDialog(const std::string& name)
    {
        GameObject& object = MakeRect(name.c_str(), {600, 800}).gameObject();
        World::ConstructionScope scope;
        T* dialog = object.AddComponent<T>();
        SceneSetup::Configure(*dialog, name);
        return *dialog;
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(DialogTest, ADialogRegistersHiddenAndOpensAndClosesByName)
{
    ProbeDialog& settings = MakeDialog("SettingsDialog");
    // Hidden right after creation, without any frame having passed.
    EXPECT_FALSE(settings.gameObject().ActiveSelf());
    EXPECT_FALSE(settings.IsOpened());
    EXPECT_EQ(Dialog::Dialogs(), std::vector<Dialog*>{&settings});

    Dialog::OpenDialog("SettingsDialog");
    EXPECT_TRUE(settings.IsOpened());
    EXPECT_TRUE(settings.gameObject().ActiveSelf());
    EXPECT_EQ(Dialog::ActiveDialogs(), std::vector<Dialog*>{&settings});

    Dialog::CloseDialog("SettingsDialog");
    EXPECT_FALSE(settings.IsOpened());
    EXPECT_FALSE(settings.gameObject().ActiveSelf());
    EXPECT_TRUE(Dialog::ActiveDialogs().empty());
    EXPECT_EQ(settings.calls, (Calls{"open", "close"}));
}

TEST_F(DialogTest, NamesMatchExactlyAndOnlyTheFirstOfANameIsReached)
{
    ProbeDialog& first = MakeDialog("RecordsDialog");
    ProbeDialog& second = MakeDialog("RecordsDialog");
    // Differs from the registered name only in letter case, and finds nothing.
    Dialog::OpenDialog("recordsdialog");
    Dialog::OpenDialog("Nothing");
    EXPECT_TRUE(Dialog::ActiveDialogs().empty());
    Dialog::OpenDialog("RecordsDialog");
    // The second call reaches the first dialog again; it does not move on to the other one with
    // the same name.
    Dialog::OpenDialog("RecordsDialog");
    EXPECT_EQ(first.calls, (Calls{"open", "open"}));
    EXPECT_TRUE(second.calls.empty());
    // Unknown names are ignored silently, without a warning.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DialogTest, CloseAllClosesADialogOpenedTwiceTwice)
{
    ProbeDialog& rate = MakeDialog("RateUsDialog");
    ProbeDialog& policy = MakeDialog("PolicyDialog");
    rate.OpenDialog();
    policy.OpenDialog();
    rate.OpenDialog();
    // The list keeps the order of opening and holds the same dialog once for each time it was
    // opened.
    EXPECT_EQ(Dialog::ActiveDialogs(), (std::vector<Dialog*>{&rate, &policy, &rate}));
    Dialog::CloseAllDialogs();
    // Two entries mean two closes, so the close animation is played as often as the open one.
    EXPECT_EQ(rate.calls, (Calls{"open", "open", "close", "close"}));
    EXPECT_EQ(policy.calls, (Calls{"open", "close"}));
    EXPECT_TRUE(Dialog::ActiveDialogs().empty());
    EXPECT_FALSE(rate.IsOpened());
}

// Closing does not first check whether the dialog is open, so the animation hook runs although
// there is no entry to remove.
TEST_F(DialogTest, ClosingADialogThatIsNotOpenStillPlaysTheCloseAnimation)
{
    ProbeDialog& dialog = MakeDialog("LocalizationDialog");
    dialog.CloseDialog();
    EXPECT_FALSE(dialog.IsOpened());
    EXPECT_EQ(dialog.calls, Calls{"close"});
    EXPECT_TRUE(Dialog::ActiveDialogs().empty());
}

TEST_F(DialogTest, DestroyedDialogsLeaveBothLists)
{
    ProbeDialog& kept = MakeDialog("Kept");
    ProbeDialog& gone = MakeDialog("Gone");
    gone.OpenDialog();
    kept.OpenDialog();
    // The dialog is destroyed while still open, so it has to be dropped from both lists; the step
    // lets the destruction take place.
    Destroy(&gone.gameObject());
    driver.Step();
    EXPECT_EQ(Dialog::Dialogs(), std::vector<Dialog*>{&kept});
    EXPECT_EQ(Dialog::ActiveDialogs(), std::vector<Dialog*>{&kept});
    Dialog::OpenDialog("Gone"); // nothing answers to it any more
    EXPECT_EQ(Dialog::ActiveDialogs().size(), 1u);
}

// The dialog that never leaves the list is opened first. A loop that just waited for the list to
// become empty would not end.
TEST_F(DialogTest, CloseAllEndsEvenWhenAnOverrideSkipsTheBase)
{
    StubbornDialog& stubborn = MakeDialog<StubbornDialog>("Stubborn");
    ProbeDialog& probe = MakeDialog("Probe");
    stubborn.OpenDialog();
    probe.OpenDialog();
    Dialog::CloseAllDialogs();
    EXPECT_TRUE(Dialog::ActiveDialogs().empty());
    // The other dialog is still closed properly, exactly once.
    EXPECT_EQ(probe.calls, (Calls{"open", "close"}));
    // The dialog that did not leave the list by itself is reported with a single warning.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}
