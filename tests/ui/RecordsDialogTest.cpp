/*
 * Tests the records dialog from the answer's text to the rows on the screen: parsing, scrolling to
 * the player's own entry, building rows for the visible part, and showing a failure line when
 * there is no usable table. Most tests hand an answer or ready entries straight to the dialog,
 * while the fixture points its real request at a server that stays silent. Large answers are read
 * over several frames, so those tests step the driver before looking at the result. The tests at
 * the end use real requests and therefore also wait on the real clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/net/WebRequest.h"
#include "platform/services/Settings.h"
#include "platform/ui/ScrollRect.h"
#include "support/ScopedEnvironment.h"
#include "support/SilentServer.h"
#include "support/RecordsDialogsTest.h"

namespace {

// Builds one entry as the server would send it. A null selected leaves the attribute out, and days
// fills both the description and the value. Nothing is escaped, so a caller who wants markup in a
// name must pass it as entities.
std::string Record(const std::string& name, const std::string& days, const char* selected)
{
    std::string text = "<record><position>1</position><username";
    if (selected)
        text += std::string(" selected=\"") + selected + "\"";
    return text + ">" + name + "</username><description>" + days + "</description><recordvalue>" + days +
           "</recordvalue></record>";
}

// Makes answers large or deeply nested. Repeating "<a>" and "</a>" 140000 times each gives 140000
// * 7 = 980000 bytes of tags.
std::string Repeated(const std::string& text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Makes entries from the flags alone, with places counted from 1. The third becomes place "3",
// "player 3", an empty description and the value "97".
std::vector<ScoreItem> Entries(std::initializer_list<bool> mine)
{
    std::vector<ScoreItem> records;
    int place = 1;
    for (bool isMine : mine) {
        records.push_back({std::to_string(place), "player " + std::to_string(place), "", std::to_string(100 - place), isMine});
        ++place;
    }
    return records;
}

// Keeps the network out of the way and offers two views of the table: the rows the dialog reports,
// and the row objects that are active in its content.
class RecordsDialogTest : public TestSupport::RecordsDialogsTest {
protected:
    RecordsDialogTest()
    {
        // A server that never answers: the only answers the dialog sees are those a test hands in.
        environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), silent.Root().c_str());
    }

    std::vector<std::string> RowNames()
    {
        // Takes the text from the labels, not from the entries, so names come back in the capitals
        // the rows show.
        std::vector<std::string> names;
        for (RecordsTableRow* row : Records().Rows())
            names.push_back(NameLabel(*row).GetText());
        return names;
    }

    // Active children of the content that are rows (the spacers and the spare rows left out).
    std::size_t ShownRowObjects()
    {
        std::size_t shown = 0;
        Engine::Transform& content = Content().transform();
        for (std::size_t i = 0; i < content.ChildCount(); ++i) {
            Engine::GameObject& child = content.GetChild(i)->gameObject();
            // The condition is added as 0 or 1. Being active isn't enough, since spacers are
            // children of the content too.
            shown += child.ActiveSelf() && child.GetComponent<RecordsTableRow>() != nullptr;
        }
        return shown;
    }

    // Members are destroyed in reverse order, so the environment object goes first, while the
    // server its variable names still exists.
    TestSupport::SilentServer silent;
    TestSupport::ScopedEnvironment environment;
};

TEST_F(RecordsDialogTest, AnswersAreReadIntoEntriesOrRefusedWhole)
{
    const struct {
        const char* title;
        std::string answer;
        // No value means the answer is refused whole. An empty list is different: a readable
        // answer that has no entries.
        std::optional<std::vector<ScoreItem>> records;
    } cases[] = {
        {"two entries", "<records>" + Record("Anna", "12", "false") + Record("Zo\xc3\xab", "9", "true") + "</records>",
         std::vector<ScoreItem>{{"1", "Anna", "12", "12", false}, {"1", "Zo\xc3\xab", "9", "9", true}}},
        {"any root, other children ignored, letter case of selected ignored",
         "<table><note>x</note>" + Record("A", "1", " TRUE ") + "</table>",
         std::vector<ScoreItem>{{"1", "A", "1", "1", true}}},
        {"missing parts are empty and not mine", "<r><record><username>B</username></record><record/></r>",
         std::vector<ScoreItem>{{"", "B", "", "", false}, {"", "", "", "", false}}},
        {"markup in a name is text", "<r>" + Record("&lt;b&gt;x&lt;/b&gt;", "2", nullptr) + "</r>",
         std::vector<ScoreItem>{{"1", "<b>x</b>", "2", "2", false}}},
        {"no entries", "<records/>", std::vector<ScoreItem>{}},
        {"a name nested deeper than a stack would take, within the largest answer taken",
         "<r><record><username>" + Repeated("<a>", 140000) + "x" + Repeated("</a>", 140000) + "</username></record></r>",
         std::vector<ScoreItem>{{"", "x", "", "", false}}},
        {"a selected that is not a boolean", "<r>" + Record("A", "1", "yes") + "</r>", std::nullopt},
        {"not XML", "Service Unavailable", std::nullopt},
        {"cut short", "<records><record><username>A", std::nullopt},
        {"empty", "", std::nullopt},
        // Not well-formed, however leniently a reader might take them.
        {"two root elements", "<r>" + Record("A", "1", "true") + "</r><r/>", std::nullopt},
        {"an entity never declared", "<r>" + Record("A&nbsp;B", "1", "true") + "</r>", std::nullopt},
        {"an attribute given twice", "<r><record><username selected=\"true\" selected=\"false\">A</username></record></r>",
         std::nullopt},
        {"text after the root", "<r>" + Record("A", "1", "true") + "</r>trailing", std::nullopt},
        {"a closing tag that does not match", "<r><record></r></record>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::string error;
        const auto records = RecordsDialog::ReadRecords(c.answer, error);
        EXPECT_EQ(records, c.records);
        // The error text must be set exactly when the answer is refused, so a caller can rely on
        // either sign.
        EXPECT_EQ(error.empty(), c.records.has_value());
    }
}

TEST_F(RecordsDialogTest, ScrollTargetPutsTheFirstOwnEntryInView)
{
    // The target is 1 at the top and 0 at the bottom: 1 - index / (count - 1). The second of five
    // gives 1 - 1/4 = 0.75, and a later own entry doesn't change that. A single entry has no
    // target, as the division would be by zero, and neither has a table without an own entry.
    const struct {
        std::vector<ScoreItem> records;
        std::optional<float> target;
    } cases[] = {
        {Entries({true, false, false, false, false}), 1.0f},
        {Entries({false, false, true, false, false}), 0.5f},
        {Entries({false, false, false, false, true}), 0.0f},
        {Entries({false, true, false, true, false}), 0.75f},
        {Entries({true}), std::nullopt},
        {Entries({false, false, false}), std::nullopt},
        {Entries({}), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordsDialog::ScrollTarget(c.records), c.target) << c.records.size() << " entries";
}

TEST_F(RecordsDialogTest, TableIsShownScrolledAndReplacedOnTheNextOne)
{
    // A short view, so that five rows scroll.
    Engine::RectOf(At(RecordsRoot(), "Panel/Scroll")).SetSizeDelta({880, 200});
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    Records().OnGetRecordsDone(true, "<records>" + Record("a", "5", "false") + Record("b", "4", "false") +
                                         Record("me", "3", "true") + Record("c", "2", "false") + Record("d", "1", "false") +
                                         "</records>", 0);
    // No frame has passed since the answer came in: a small one is read and shown within the call
    // itself.
    EXPECT_FALSE(Loading().ActiveSelf());
    EXPECT_TRUE(Content().ActiveSelf());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "B", "ME", "C", "D"}));
    // The scroll position is checked after two frames, when the new rows have had time to be laid
    // out.
    driver.Steps(2);
    auto& scroll = *At(RecordsRoot(), "Panel/Scroll").GetComponent<Engine::ScrollRect>();
    // The player's entry is the third of five, so the position is 1 - 2/4.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_EQ(ScoreLabel(*Records().Rows()[2]).GetColor(), RecordsTableRow::MineColor);

    // Reopened: the earlier rows wait in the hidden content until the next table replaces them.
    Records().CloseDialog();
    driver.RunFor(0.5);
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    // The old rows still exist at this point, so it is the hidden content that keeps outdated
    // results from showing while the new answer is awaited.
    EXPECT_FALSE(Content().ActiveSelf());
    EXPECT_EQ(Records().Rows().size(), 5u);
    Records().OnGetRecordsDone(true, "<records>" + Record("x", "9", "false") + Record("me", "8", "true") + "</records>", 0);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"X", "ME"}));
    // The reported rows change at once; the objects in the content are counted a frame later.
    driver.Step();
    EXPECT_EQ(ShownRowObjects(), 2u) << "the earlier rows are gone";
}

TEST_F(RecordsDialogTest, TableThatFitsTheViewStaysAtItsTop)
{
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    // A table of one row gives the reference position for the top.
    Records().ShowTable(Entries({true}));
    driver.Steps(2);
    const Engine::Vector3 top = Content().transform().LocalPosition();
    // The own entry is last of three, which alone would ask for position 0, the bottom. As the
    // rows fit the view, the content must not move.
    Records().ShowTable(Entries({false, false, true}));
    driver.Steps(3);
    EXPECT_EQ(Records().Rows().size(), 3u);
    EXPECT_EQ(Content().transform().LocalPosition(), top) << "the rows start at the view's top";
}

TEST_F(RecordsDialogTest, FailedOrUnreadableAnswersShowTheFailureLineAndNoRows)
{
    // A lost connection shows the failure line without an error in the log; an answer that arrived
    // but can't be read logs one.
    const struct {
        bool hasConnection;
        std::string answer;
        bool errorLogged;
    } cases[] = {
        {false, "", false},
        {true, "not xml at all", true},
        {true, "<r>" + Record("A", "1", "maybe") + "</r>", true},
        {true, "<r>" + Repeated(Record("A", "1", "false"), 2000) + "</r><r/>", true}, // read over several frames
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.substr(0, 40));
        log.Clear();
        // Starts each case with rows from an earlier table, so the checks also show that a failure
        // doesn't leave them visible.
        Records().ShowTable(Entries({false, true, false}));
        CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
        EXPECT_TRUE(Loading().ActiveSelf());
        EXPECT_FALSE(Failure().ActiveSelf());
        EXPECT_FALSE(Content().ActiveSelf());
        Records().OnGetRecordsDone(c.hasConnection, c.answer, 0);
        // Enough frames for the long last case, whose second root element comes after 2000 good
        // entries. None of those may be shown.
        driver.Steps(20);
        EXPECT_FALSE(Loading().ActiveSelf());
        EXPECT_TRUE(Failure().ActiveSelf());
        EXPECT_FALSE(Content().ActiveSelf());
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), c.errorLogged ? 1u : 0u);
        Records().CloseDialog();
        driver.RunFor(0.5);
    }
}

TEST_F(RecordsDialogTest, OnlyTheRowsInViewAreBuiltAndTheyFollowTheScroll)
{
    // The last entry is marked as the player's too, but the view must go to the first one, at
    // index 700.
    constexpr std::size_t Count = 1000, Mine = 700;
    std::vector<ScoreItem> records;
    // Names count from 0 while places count from 1, so a row's name gives its index in the table
    // directly.
    for (std::size_t i = 0; i < Count; ++i)
        records.push_back({std::to_string(i + 1), "p" + std::to_string(i), "", std::to_string(Count - i), i == Mine || i == Count - 1});
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    Records().ShowTable(records);
    driver.Steps(3);

    auto& scroll = *At(RecordsRoot(), "Panel/Scroll").GetComponent<Engine::ScrollRect>();
    Engine::RectTransform& viewport = Engine::RectOf(At(RecordsRoot(), "Panel/Scroll"));
    // Each built row is where the whole table would put it, and shows its own entry.
    auto checkRows = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto rows = Records().Rows();
        ASSERT_FALSE(rows.empty());
        // An upper limit, not an exact number: it would fail if rows were built for the whole
        // table.
        EXPECT_LE(rows.size(), 30u) << "far more rows built than the view shows";
        EXPECT_EQ(ShownRowObjects(), rows.size());
        // A row is 96 high with a gap of 8, so row 700 starts at -700 * 104 = -72800 in the
        // content.
        const float pitch = 96 + 8;
        const float viewTop = viewport.GetRect().Max().y, viewBottom = viewport.GetRect().Min().y;
        // Set when some built row lies across the view's upper or lower edge. With the rows in
        // sequence at a fixed pitch between them, both being true means the view is filled.
        bool coversTop = false, coversBottom = false;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            // The reported rows are just a window on the table, so row k belongs to the entry k
            // places after the first built one.
            const std::size_t index = Records().FirstRowIndex() + k;
            EXPECT_EQ(NameLabel(*rows[k]).GetText(), "P" + std::to_string(index));
            EXPECT_EQ(NameLabel(*rows[k]).GetColor() == RecordsTableRow::MineColor, index == Mine || index == Count - 1) << index;
            Engine::RectTransform& row = Engine::RectOf(rows[k]->gameObject());
            // The start values lie beyond real coordinates, so the first corner replaces them. The
            // place in the table is measured in the content's space, where scrolling doesn't
            // change it, and the cover of the view in the viewport's.
            float top = -1e30f, bottom = 1e30f, topInContent = -1e30f;
            for (const Engine::Vector3& corner : row.GetWorldCorners()) {
                topInContent = std::max(topInContent, Content().transform().InverseTransformPoint(corner).y);
                top = std::max(top, viewport.InverseTransformPoint(corner).y);
                bottom = std::min(bottom, viewport.InverseTransformPoint(corner).y);
            }
            EXPECT_NEAR(topInContent, -static_cast<float>(index) * pitch, 0.01f) << index;
            coversTop |= top >= viewTop - 0.5f && bottom <= viewTop;
            coversBottom |= top >= viewBottom && bottom <= viewBottom + 0.5f;
        }
        EXPECT_TRUE(coversTop && coversBottom) << "the view shows a gap";
        // 1000 * 104 - 8 = 103992, as no gap follows the last row. The height must hold although
        // few rows exist, or the scroll range would be wrong.
        EXPECT_NEAR(Engine::RectOf(Content()).Size().y, Count * pitch - 8, 0.01f) << "the content is as tall as the table";
    };
    checkRows("scrolled to the player's row");
    // Index 700 of 1000 gives about 0.2993, the same formula as for short tables.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f - 700.0f / 999.0f, 1e-4f);

    // The jumps are long, so the built rows have to be given entirely different entries. The last
    // position lies less than 52 units below the top (0.0005 of 103992), which leaves the first
    // row partly cut off.
    for (const float position : {1.0f, 0.5f, 0.0f, 0.9995f}) {
        scroll.SetVerticalNormalizedPosition(position);
        driver.Steps(2);
        checkRows(("at " + std::to_string(position)).c_str());
    }
}

TEST_F(RecordsDialogTest, TheAnswerThatArrivesLastIsShownEvenIfAnEarlierOneReadsLonger)
{
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    const std::string large = "<r>" + Repeated(Record("old", "1", "false"), 3000) + "</r>";
    // More than two frames' worth of bytes, so the first answer can't be finished before the
    // second one is handed in.
    ASSERT_GT(large.size(), 2 * RecordsDialog::ReadBytesPerFrame);
    Records().OnGetRecordsDone(true, large, 0);
    EXPECT_TRUE(Loading().ActiveSelf()) << "a large answer is still being read";
    Records().OnGetRecordsDone(true, "<r>" + Record("new", "2", "true") + "</r>", 0);
    // Time enough for the older answer to be read to its end. If its reading weren't given up, its
    // 3000 entries would replace the new one here.
    driver.Steps(20);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"NEW"});
    EXPECT_EQ(Records().Records().size(), 1u);
}

TEST_F(RecordsDialogTest, ServerThatNeverAnswersShowsTheFailureLineAfterTheTimeOut)
{
    // Set before the dialog opens, because opening it sends the request.
    environment.Set(Engine::Settings::EnvironmentName("HttpTimeoutSeconds"), "0.3");
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    driver.Steps(6);
    EXPECT_TRUE(Loading().ActiveSelf());
    // The time-out runs in real time, whatever the driver's frames add up to, so the loop sleeps
    // between steps. The ten seconds only keep a request that never ends from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Engine::WebRequest::InFlightCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more frame, so that the dialog has had its turn after the last request ended.
    driver.Step();
    EXPECT_FALSE(Loading().ActiveSelf());
    EXPECT_TRUE(Failure().ActiveSelf());
}

TEST_F(RecordsDialogTest, AFailureOfARequestThatARetryReplacedIsNotShown)
{
    // The first request goes where nothing listens and fails at once; the retry's never comes back.
    environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), "http://127.0.0.1:9/");
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    // Changed after the first request has left, so only the retry goes to the silent server.
    environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), silent.Root().c_str());
    Records().Retry();
    // Checked before a frame is stepped: the retry was sent while the first request still counted
    // as under way, which is the overlap this test needs.
    ASSERT_EQ(Engine::WebRequest::InFlightCount(), 2u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until one request is left. The silent server never answers, so the one that ended is
    // the first.
    while (Engine::WebRequest::InFlightCount() > 1 && std::chrono::steady_clock::now() < deadline) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Gives a late failure a few frames to reach the dialog before checking that it changed
    // nothing.
    driver.Steps(3);
    EXPECT_TRUE(Loading().ActiveSelf()) << "the retry is still on its way";
    EXPECT_FALSE(Failure().ActiveSelf());
}

TEST_F(RecordsDialogTest, OpeningSubmitsTheBestResult)
{
    PlayerData::SetMaxDaysPerGameCount(17);
    std::vector<int> submitted;
    // Subscribed before the dialog opens, since the submission happens during the opening.
    Engine::ScopedConnection submitting =
        ActionController::HighscoreSubmit.Subscribe([&submitted](int days) { submitted.push_back(days); });
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    // The callback writes to a local vector, so it is cut off as soon as the opening is over. That
    // the value is there already shows the signal was sent within the call.
    submitting.Disconnect();
    EXPECT_EQ(submitted, std::vector<int>{17});
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), 1u) << "the store request is on its way";
}

} // namespace
