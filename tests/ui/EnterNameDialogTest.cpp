#include <gtest/gtest.h>

#include "data/PlayerData.h"
#include "game/ActionController.h"
#include "ui/KeyButtons.h"
#include "support/RecordsDialogsTest.h"

namespace {

class EnterNameDialogTest : public TestSupport::RecordsDialogsTest {
protected:
    // Opens the dialog and steps until the prompt is typed and the field shows.
    void OpenAndWaitForField()
    {
        CORE::UI::Dialog::OpenDialog(std::string(EnterNameDialog::Name));
        EXPECT_FALSE(NameField().gameObject().ActiveSelf()) << "the field waits for the prompt";
        EXPECT_FALSE(SubmitButton().ActiveSelf());
        ASSERT_GE(StepUntil([this] { return NameField().gameObject().ActiveSelf(); }), 0);
        EXPECT_EQ(Label(NameRoot(), "Panel/Header").GetText(), T("entername"));
    }
};

TEST_F(EnterNameDialogTest, FieldShowsTheStoredNameAndSubmitFollowsItsText)
{
    const struct {
        const char* stored; // nullptr: none stored
        const char* shown;
    } cases[] = {
        {nullptr, ""},
        {"Unknown", ""},
        {"Zo\xc3\xab \xf0\x9f\x99\x82", "Zo\xc3\xab \xf0\x9f\x99\x82"},
        {"  ", "  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        if (c.stored)
            PlayerData::SetName(c.stored);
        OpenAndWaitForField();
        EXPECT_EQ(NameField().GetText(), c.shown);
        EXPECT_EQ(SubmitButton().ActiveSelf(), std::string(c.shown) != "");
        NameEntry().CloseDialog();
        driver.RunFor(1.0);
    }
}

TEST_F(EnterNameDialogTest, TypingShowsSubmitAndDeletingEverythingHidesIt)
{
    OpenAndWaitForField();
    ClickAt(NameField().gameObject());
    Engine::EventSystem::TextInput("K");
    EXPECT_TRUE(SubmitButton().ActiveSelf());
    Engine::EventSystem::TextInput("\xc3\xa4");
    Engine::EventSystem::Backspace();
    EXPECT_TRUE(SubmitButton().ActiveSelf());
    Engine::EventSystem::Backspace();
    EXPECT_FALSE(SubmitButton().ActiveSelf());

    NameEntry().Submit();
    EXPECT_TRUE(NameEntry().IsOpened()) << "an empty field is ignored";
    EXPECT_FALSE(Records().IsOpened());
    EXPECT_EQ(PlayerData::Name(), "Unknown");
}

TEST_F(EnterNameDialogTest, SubmitStoresTheNameUnchangedAndOpensTheRecords)
{
    const char* names[] = {"   ", " Anna ", "Unknown"};
    for (const char* name : names) {
        SCOPED_TRACE(std::string("'") + name + "'");
        OpenAndWaitForField();
        NameField().SetText(name);
        ClickAt(SubmitButton());
        EXPECT_EQ(PlayerData::Name(), name);
        EXPECT_FALSE(NameEntry().IsOpened());
        EXPECT_TRUE(Records().IsOpened());
        Records().CloseDialog();
        driver.RunFor(1.0);
    }
}

TEST_F(EnterNameDialogTest, EnterSubmitsAndEscapeGoesBackOnBothDialogs)
{
    const auto keys = [](Engine::GameObject& root) { return root.GetComponent<KeyButtons>(); };
    ASSERT_TRUE(keys(NameRoot()) && keys(RecordsRoot()));
    EXPECT_EQ(keys(NameRoot())->MainButton(), SubmitButton().GetComponent<Engine::Button>());
    EXPECT_EQ(keys(NameRoot())->BackButton(), At(NameRoot(), "Panel/Back").GetComponent<Engine::Button>());
    EXPECT_EQ(keys(RecordsRoot())->MainButton(), At(RecordsRoot(), "Panel/Back").GetComponent<Engine::Button>());
    EXPECT_EQ(keys(RecordsRoot())->BackButton(), At(RecordsRoot(), "Panel/Back").GetComponent<Engine::Button>());
}

TEST_F(EnterNameDialogTest, EveryRecordsButtonLeadsHere)
{
    PlayerData::SetGamesCount(1);
    ActionController::OpenStartDialog(false);
    ASSERT_GE(StepUntil([this] { return Group(StartRoot(), "Panel/Buttons").Interactable(); }), 0);
    ClickAt(At(StartRoot(), "Panel/Buttons/Highscores"));
    EXPECT_TRUE(NameEntry().IsOpened());
    EXPECT_TRUE(Start().IsOpened()) << "the start dialog stays beneath";
}

} // namespace
