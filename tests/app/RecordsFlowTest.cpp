// The way to the world records as a player goes it, headless: the game-over dialog's records button,
// the name entry, and the table answered by the records server the game runs for itself, with the
// player's own row in orange and the emoji of the names drawn as pictures.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "services/LocalRecordsServer.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "online/ServerController.h"
#include "platform/net/WebRequest.h"
#include "platform/services/Settings.h"
#include "platform/text/Utf16.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RawImage.h"
#include "support/RecordsDialogsTest.h"
#include "support/ScopedEnvironment.h"

namespace {

// Eight bytes, but the table is expected to draw them as one picture.
constexpr const char* Flag = "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa"; // DE
constexpr const char* Smile = "\xf0\x9f\x99\x82";

class RecordsFlowTest : public TestSupport::RecordsDialogsTest {
protected:
    RecordsFlowTest()
    {
        // A records server set in the environment would be asked instead of the game's own, so the
        // setting is removed before the local server is installed.
        environment.Unset(Engine::Settings::EnvironmentName("RecordsServerRoot"));
        LocalRecordsServer::Install();
    }
    ~RecordsFlowTest() override
    {
        // Stops the server and clears the controller's hook to it, so the next test does not
        // inherit either.
        LocalRecordsServer::Stop();
        ServerController::SetLocalServer({});
    }

    // Steps frames, giving the server threads a moment between them, until the condition holds.
    bool StepWhileServing(const std::function<bool()>& condition)
    {
        // The limit is wall-clock time, since the server answers from its own threads and a fixed
        // number of frames could pass before it does.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is checked before the first step, so one that already holds returns true
        // without running a frame.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Counts the images that are direct children of the name label; deeper ones are not looked at.
    static int Pictures(RecordsTableRow& row)
    {
        int count = 0;
        Engine::Transform& label = NameLabel(row).transform();
        for (std::size_t i = 0; i < label.ChildCount(); ++i)
            count += label.GetChild(i)->gameObject().GetComponent<Engine::RawImage>() != nullptr;
        return count;
    }

    TestSupport::ScopedEnvironment environment;
};

TEST_F(RecordsFlowTest, FromGameOverThroughTheNameToTheTableWithTheOwnRowHighlighted)
{
    // Someone else is on the table already.
    Store().SetString("UserId", "rival-1");
    PlayerData::SetName(std::string("Rival ") + Flag);
    bool stored = false;
    // The flag takes the value of hasConnection, so a store that fails leaves it false and the
    // wait below runs into its deadline.
    ServerController::Instance().StoreRecord(30, [&stored](bool hasConnection, const std::string&, int) { stored = hasConnection; });
    ASSERT_TRUE(StepWhileServing([&stored] { return stored; }));

    // This player has just ended a game with a new best.
    Store().SetString("UserId", "player-7");
    // The rival's name went into the same store, so it has to be deleted or the name entry would
    // not start empty.
    Store().Delete("Name");
    PlayerData::SetGamesCount(2);
    PlayerData::SetAllDaysCount(20);
    PlayerData::SetMaxDaysPerGameCount(12);
    ActionController::OpenGameOverDialog(12, true);
    // The buttons are not clicked until their group takes input. StepUntil reports failure with a
    // negative number, hence the comparison with zero.
    ASSERT_GE(StepUntil([this] { return Group(GameOverRoot(), "Panel/Buttons").Interactable(); }), 0);
    EXPECT_EQ(Label(GameOverRoot(), "Panel/Buttons/Highscores/Label").GetText(), T("submitrecord"));
    ClickAt(At(GameOverRoot(), "Panel/Buttons/Highscores"));

    // With no name stored, the records button leads to the name entry first and not straight to
    // the table.
    ASSERT_TRUE(NameEntry().IsOpened());
    ASSERT_GE(StepUntil([this] { return NameField().gameObject().ActiveSelf(); }), 0);
    EXPECT_EQ(NameField().GetText(), "") << "no name stored yet";
    ClickAt(NameField().gameObject());
    // The name arrives in two pieces, as a keyboard or an emoji picker may send it; the stored
    // name must be both joined, with the inner space kept.
    Engine::EventSystem::TextInput("Zo\xc3\xab ");
    Engine::EventSystem::TextInput(Smile);
    ASSERT_TRUE(SubmitButton().ActiveSelf());
    ClickAt(SubmitButton());
    EXPECT_EQ(PlayerData::Name(), std::string("Zo\xc3\xab ") + Smile);

    // No frame is stepped between the click and these checks: the table must open at once in its
    // loading state, before the server can have filled it.
    ASSERT_TRUE(Records().IsOpened());
    EXPECT_TRUE(Loading().ActiveSelf());
    EXPECT_TRUE(At(RecordsRoot(), "Panel/LocalNote").ActiveSelf()) << "no records server is configured";
    EXPECT_EQ(Label(RecordsRoot(), "Panel/LocalNote").GetText(), T("recordslocal"));
    // Two rows mean that submitting the name also stored this player's 12 days beside the rival's
    // 30.
    ASSERT_TRUE(StepWhileServing([this] { return Records().Rows().size() == 2; }));
    driver.Step();
    EXPECT_FALSE(Loading().ActiveSelf());

    RecordsTableRow& rival = *Records().Rows()[0];
    RecordsTableRow& own = *Records().Rows()[1];
    // The table shows names in capitals and puts one wide space where an emoji stands, leaving
    // room for its picture. The flag's two code points become a single space, so "Rival " and the
    // flag give "RIVAL " and one U+2001.
    EXPECT_EQ(Engine::Utf16::FromUtf8(NameLabel(rival).GetText()), u"RIVAL \u2001");
    EXPECT_EQ(ScoreLabel(rival).GetText(), "30");
    EXPECT_NE(NameLabel(rival).GetColor(), RecordsTableRow::MineColor);
    EXPECT_EQ(Engine::Utf16::FromUtf8(NameLabel(own).GetText()), u"ZO\u00cb \u2001");
    // The higher score comes first: the rival's 30 is row 0 and the player's 12 is row 1.
    EXPECT_EQ(ScoreLabel(own).GetText(), "12");
    EXPECT_EQ(NameLabel(own).GetColor(), RecordsTableRow::MineColor);
    EXPECT_EQ(ScoreLabel(own).GetColor(), RecordsTableRow::MineColor);
    EXPECT_EQ(Pictures(rival), 1) << "the flag";
    EXPECT_EQ(Pictures(own), 1) << "the smile";
    EXPECT_TRUE(GameOver().IsOpened()) << "the game-over dialog waits beneath";
}

TEST_F(RecordsFlowTest, OfflineTheFailureLineOffersARetryThatBringsTheTable)
{
    // Set before the dialog opens, to an address where the test counts on getting no answer.
    environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), "http://127.0.0.1:9/");
    PlayerData::SetName("Anna");
    PlayerData::SetMaxDaysPerGameCount(8);
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    EXPECT_FALSE(At(RecordsRoot(), "Panel/LocalNote").ActiveSelf()) << "a records server is configured";
    // Waits for the request itself to end and then steps 30 more frames, so the dialog has time to
    // swap the loading sign for the failure line.
    ASSERT_TRUE(StepWhileServing([] { return Engine::WebRequest::InFlightCount() == 0; }));
    driver.Steps(30);
    EXPECT_FALSE(Loading().ActiveSelf());
    EXPECT_TRUE(Failure().ActiveSelf());
    EXPECT_EQ(Label(RecordsRoot(), "Panel/Failure/Message").GetText(), T("recordsunreachable"));
    EXPECT_EQ(Label(RecordsRoot(), "Panel/Failure/Retry/Label").GetText(), T("retry"));
    EXPECT_FALSE(Content().ActiveSelf());
    EXPECT_TRUE(Records().Rows().empty());
    // A failed attempt must leave the player's name and best score as they were, since Retry sends
    // them again.
    EXPECT_EQ(PlayerData::Name(), "Anna");
    EXPECT_EQ(PlayerData::MaxDaysPerGameCount(), 8);
    // A configured server that cannot be reached does not make the game fall back to its own.
    EXPECT_FALSE(LocalRecordsServer::IsRunning());

    // The network is back (here: the game's own server); Retry asks again and the table comes.
    environment.Unset(Engine::Settings::EnvironmentName("RecordsServerRoot"));
    // The changed setting has to take effect on this click, so the server's address must be looked
    // up for each attempt and not kept from the first.
    ClickAt(At(RecordsRoot(), "Panel/Failure/Retry"));
    EXPECT_TRUE(Loading().ActiveSelf());
    EXPECT_FALSE(Failure().ActiveSelf());
    // The local server held nothing before, so the single row shows that Retry stores the player's
    // 8 days again and does not merely fetch the table.
    ASSERT_TRUE(StepWhileServing([this] { return Records().Rows().size() == 1; }));
    EXPECT_FALSE(Loading().ActiveSelf());
    EXPECT_FALSE(Failure().ActiveSelf());
    EXPECT_EQ(NameLabel(*Records().Rows()[0]).GetText(), "ANNA");
    EXPECT_EQ(ScoreLabel(*Records().Rows()[0]).GetText(), "8");
}

} // namespace
