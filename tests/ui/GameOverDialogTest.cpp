/*
 * Tests the dialog shown at the end of a game: its texts are built from stored statistics and the
 * game's result, typed out line by line, and followed by buttons that fade in. The tests store
 * statistics first, open the dialog through the action hub, and step frames until a line or the
 * buttons reach the wanted state. Expected texts come from the dialog's own line builder, which is
 * checked separately against written-out strings. Requests for the start dialog are recorded
 * through a hub subscription, so a press that had an effect can be told from one that was ignored.
 */
#include <string>
#include <vector>

#include "core/UI/Dialog.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/text/Localization.h"
#include "support/GameDialogsTest.h"

using namespace Engine;

namespace {

// Gives the tests short ways to the dialog's labels and buttons, and keeps a record of the start
// requests made while a test runs.
class GameOverDialogTest : public TestSupport::GameDialogsTest {
protected:
    GameOverDialogTest()
    {
        startRequested = ActionController::OpenStartDialog.Subscribe([this](bool showInterstitial) { startRequests.push_back(showInterstitial); });
    }

    // The statistics as the game controller leaves them at the end of a game.
    static void Store(int best, int allDays, int games)
    {
        PlayerData::SetMaxDaysPerGameCount(best);
        PlayerData::SetAllDaysCount(allDays);
        PlayerData::SetGamesCount(games);
    }

    RichText& Line(const char* name) { return Label(GameOverRoot(), std::string("Panel/") + name); }
    RichText& RecordsLabel() { return Label(GameOverRoot(), "Panel/Buttons/Highscores/Label"); }
    CanvasGroup& Buttons() { return Group(GameOverRoot(), "Panel/Buttons"); }
    GameObject& RestartButton() { return At(GameOverRoot(), "Panel/Buttons/Restart"); }

    std::vector<bool> startRequests;
    // Declared after the vector its callback fills, so it is destroyed first and no callback can
    // reach a vector that is already gone.
    Engine::ScopedConnection startRequested;
};

} // namespace

TEST_F(GameOverDialogTest, BuildsItsFourLinesFromTheStoredStatistics)
{
    // The average is all days divided by games in whole numbers: 40 / 5 gives 8. The exclamation
    // mark after the best depends on the record flag, not on comparing days with best: in the
    // second row both are 10 and there is none.
    struct Case {
        int days, best, allDays, games;
        bool isRecord;
        const char* daysNumber;
        std::string bestEnd;
        const char* average;
    };
    const Case cases[] = {
        {12, 12, 40, 5, true, "12 days", "12 days!", "8 days"},  // a new best after a best of 10
        {10, 10, 30, 3, false, "10 days", "10 days", "10 days"}, // equal to the best: no new best
        {3, 10, 25, 4, false, "3 days", "10 days", "6 days"},    // 25 / 4 truncated
        {0, 1, 0, 1, false, "0 days", "1 day", "0 days"},        // over on the first card; one day is singular
    };
    // The expected day counts are written in English, so the language has to be fixed first.
    ASSERT_TRUE(Localization::SetLanguage("EN"));
    for (const Case& c : cases) {
        Store(c.best, c.allDays, c.games);
        const auto lines = GameOverDialog::BuildLines(c.days, c.isRecord);
        EXPECT_EQ(lines.header, T("gameover"));
        EXPECT_EQ(lines.days, T("dayspassed") + ": " + c.daysNumber);
        EXPECT_EQ(lines.best, T("best") + ": " + c.bestEnd);
        EXPECT_EQ(lines.average, T("average") + ": " + c.average);
    }
}

TEST_F(GameOverDialogTest, WithNoFinishedGameStoredTheAverageIsZeroInsteadOfADivisionByZero)
{
    // 17 days with no games can't be averaged. The dialog must still give a line, and the log must
    // say why it shows zero.
    Store(5, 17, 0);
    EXPECT_EQ(GameOverDialog::BuildLines(5, false).average, T("average") + ": " + Localization::TranslateCount("dayscount", 0));
    EXPECT_TRUE(log.Contains("GameOverDialog: no finished game is stored; the average shows 0"));
}

TEST_F(GameOverDialogTest, ANewBestIsColouredAndOffersToSubmitIt)
{
    // Read before the dialog opens. It serves as the colour expected for a best line that is no
    // record.
    const Color labelColour = RecordsLabel().GetColor();
    struct Case {
        int days, best;
        bool isRecord;
        const char* buttonTerm;
    };
    // The record comes first and the dialog isn't closed in between, so the second round also
    // shows that the highlight and the button text go back to normal.
    for (const Case& c : {Case{12, 12, true, "submitrecord"}, Case{10, 10, false, "highscores"}}) {
        Store(c.best, 50, 5);
        ActionController::OpenGameOverDialog(c.days, c.isRecord);
        EXPECT_TRUE(GameOver().IsOpened());
        EXPECT_EQ(RecordsLabel().GetText(), T(c.buttonTerm));
        const auto lines = GameOverDialog::BuildLines(c.days, c.isRecord);
        // The average is typed last, so once it is complete the other lines can be compared
        // without further waiting.
        ASSERT_GT(StepUntil([&] { return Line("Average").GetText() == lines.average; }), 0);
        EXPECT_EQ(Line("Header").GetText(), lines.header);
        EXPECT_EQ(Line("DaysPassed").GetText(), lines.days);
        EXPECT_EQ(Line("Best").GetText(), lines.best);
        const Color expected = c.isRecord ? Color(0.96f, 0.78f, 0.33f, 1) : labelColour;
        EXPECT_EQ(Line("Best").GetColor(), expected) << c.isRecord;
    }
}

TEST_F(GameOverDialogTest, TypesTheLinesInOrderAndTakesPressesFromTheStartOfTheButtonFade)
{
    Store(10, 25, 4);
    ActionController::OpenGameOverDialog(3, false);
    driver.Step();
    EXPECT_FALSE(Buttons().Interactable());
    EXPECT_EQ(Buttons().Alpha(), 0);

    const auto lines = GameOverDialog::BuildLines(3, false);
    const std::pair<const char*, std::string> order[] = {
        {"Header", lines.header}, {"DaysPassed", lines.days}, {"Best", lines.best}, {"Average", lines.average}};
    // When line i is complete, the lines after it must still be empty, which proves the order.
    // Restart is clicked after the first three lines, while the buttons aren't offered yet, and
    // must do nothing.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GT(StepUntil([&] { return Line(order[i].first).GetText() == order[i].second; }), 0) << order[i].first;
        for (std::size_t later = i + 1; later < 4; ++later)
            EXPECT_EQ(Line(order[later].first).GetText(), "") << order[later].first;
        if (i < 3)
            ClickAt(RestartButton());
    }
    EXPECT_TRUE(GameOver().IsOpened()) << "restart pressed before the buttons were offered";
    EXPECT_TRUE(startRequests.empty());

    // The pause counts as three frames, and the buttons must become interactable on exactly the
    // third.
    EXPECT_EQ(StepUntil([this] { return Buttons().Interactable(); }), 3); // the 0.05 s pause
    // Still less than half visible, which shows that presses count from the start of the fade and
    // not from its end.
    EXPECT_LT(Buttons().Alpha(), 0.5f);
    ClickAt(RestartButton());
    EXPECT_FALSE(GameOver().IsOpened());
    // Exactly one request, carrying true for the interstitial; the earlier clicks left nothing
    // behind.
    EXPECT_EQ(startRequests, std::vector<bool>{true});
    EXPECT_TRUE(Start().IsOpened()) << "the start dialog opens for the next game";
}

TEST_F(GameOverDialogTest, ATapOnTheTypingDialogShowsItsLinesWholeAndTheButtonsComeAsAfterTheTyping)
{
    Store(10, 25, 4);
    ActionController::OpenGameOverDialog(3, false);
    // Long enough for the typing to be under way but not to finish the header. The assertion below
    // makes sure the tap really arrives in the middle of it.
    driver.Steps(20);
    const auto lines = GameOverDialog::BuildLines(3, false);
    ASSERT_NE(Line("Header").GetText(), lines.header);
    ClickAt(At(GameOverRoot(), "Panel/Header"));
    EXPECT_TRUE(startRequests.empty()) << "a tap on the text presses no button";
    // Each line's typing ends at once; the routine's own 0.05 s pauses remain, then the buttons.
    const int frames = StepUntil([this] { return Buttons().Interactable(); });
    EXPECT_GT(frames, 0);
    // Four pauses of three frames make 12, with four frames to spare. Typing at normal speed would
    // take longer than these 16.
    EXPECT_LE(frames, 4 * 3 + 4);
    EXPECT_EQ(Line("Header").GetText(), lines.header);
    EXPECT_EQ(Line("DaysPassed").GetText(), lines.days);
    EXPECT_EQ(Line("Best").GetText(), lines.best);
    EXPECT_EQ(Line("Average").GetText(), lines.average);
    ClickAt(RestartButton());
    EXPECT_EQ(startRequests, std::vector<bool>{true});
}

TEST_F(GameOverDialogTest, NamesTheIndicatorThatEndedTheReignInThePlayersLanguage)
{
    struct Case {
        const char* language;
        const char* indicator;
        const char* term;
    };
    for (const Case& c : {Case{"EN", "Finance", "gameover_finance"}, Case{"DE", "Crime", "gameover_crime"},
                          Case{"FR", "Science", "gameover_science"}}) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        Store(10, 25, 4);
        // The hub is told of the ended game before the dialog opens, because the open call carries
        // no indicator.
        ActionController::GameOver(3, c.indicator);
        ActionController::OpenGameOverDialog(3, false);
        // Typed right after the header, before the days.
        ASSERT_GT(StepUntil([&] { return Line("Cause").GetText() == T(c.term); }), 0);
        EXPECT_EQ(Line("Header").GetText(), T("gameover"));
        EXPECT_EQ(Line("DaysPassed").GetText(), "");
        ASSERT_GT(StepUntil([this] { return Buttons().Interactable(); }), 0);
        EXPECT_EQ(Line("Cause").GetText(), T(c.term));
        // A term without an entry would come back as the term itself, and the comparisons above
        // would then pass with no real text.
        EXPECT_NE(T(c.term), c.term) << "the table has the line";
        // Dropping the nine characters of "gameover_" leaves a term such as "finance". rfind with
        // position 0 looks only at the start, so a result of 0 means the line begins with that
        // word.
        EXPECT_EQ(Line("Cause").GetText().rfind(T(std::string(c.term).substr(9)), 0), 0u)
            << "the line begins with the indicator's name";
        // The four lines stay as they were.
        EXPECT_EQ(Line("DaysPassed").GetText(), GameOverDialog::BuildLines(3, false).days);
        // Ends this round through the dialog's own restart before the next language opens it
        // again.
        GameOver().Restart();
    }
    ASSERT_TRUE(Localization::SetLanguage("EN"));

    // Opened without a game that ended (or for an indicator the table has no line for): no cause line.
    ActionController::GameOver(3, "Unknown");
    ActionController::OpenGameOverDialog(3, false);
    // Once the buttons are offered the typing is over, so an empty cause line means none was
    // written, not that it is yet to come.
    ASSERT_GT(StepUntil([this] { return Buttons().Interactable(); }), 0);
    EXPECT_EQ(Line("Cause").GetText(), "");
}
