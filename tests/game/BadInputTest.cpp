// Bad numbers and entries from the store and the resources, met by the game scene the way a damaged
// install or a store edited by hand would present them: each is logged, stored data the game can
// still use is kept, and the game stays playable.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "ads/AdReporting.h"
#include "app/scenes/GameScene.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "game/GameController.h"
#include "game/Indicator.h"
#include "game/QuestionPanel.h"
#include "game/SaveProblemNotice.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/text/Localization.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "support/TempAssetsDir.h"

using namespace Engine;

namespace {

// Answers move an indicator by at most 1, so no single one can empty an indicator starting at 10
// or 16. The numbers are 1 to 3, which makes 999 and -7 questions outside the bank.
const char* Bank = R"([
  {"1": {"question": {"en": "Build a road?"},
         "answers": {"yes": {"finance": -1, "authority": 1, "crime": 0, "military": 0, "science": 0},
                     "no": {"finance": 1, "authority": -1, "crime": 0, "military": 0, "science": 0}}}},
  {"2": {"question": {"en": "Hire a poet?"},
         "answers": {"yes": {"finance": -1, "authority": 0, "crime": 0, "military": 0, "science": 1},
                     "no": {"finance": 0, "authority": 0, "crime": 1, "military": 0, "science": -1}}}},
  {"3": {"question": {"en": "Pave the square?"},
         "answers": {"yes": {"finance": -1, "authority": 1, "crime": 0, "military": 0, "science": 0},
                     "no": {"finance": 0, "authority": -1, "crime": 0, "military": 1, "science": 0}}}}
])";

// Reads in binary so that two results can be compared byte for byte. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A database of another program at the store's place: a table, no application id of ours.
void MakeForeignStore(const std::filesystem::path& file, bool ourApplicationId)
{
    sqlite3* db = nullptr;
    // Creates the file if it is missing, so the directory must already exist; the loop below makes
    // it before any case prepares.
    sqlite3_open(file.c_str(), &db);
    // Either way the only table is notes. With the application id set, the file can be told from a
    // real store only by its tables, so the two variants test the id and the table separately.
    sqlite3_exec(db, ourApplicationId ? "PRAGMA application_id=1364218438; CREATE TABLE notes (text TEXT);"
                                      : "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Commits made by a process that is killed, so they stay in the WAL; then a byte in the middle of the
// WAL is flipped, as a damaged disk block would.
void DamageTheWalsMiddle(const std::filesystem::path& file)
{
    // The writer has to be another process: closing the last connection in the normal way would
    // copy the WAL into the database and delete it, leaving nothing to damage.
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        // Switching off the automatic checkpoint keeps all ten commits in the WAL, whatever its
        // size.
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(1);
        // Each statement commits by itself and rewrites the same key, so the WAL grows by one
        // frame per commit. The case's expected line relies on it: of ten frames, damage at the
        // third leaves 1 and 2 usable and loses 3 to 10, which are 8 commits.
        for (int count = 0; count < 10; ++count) {
            const std::string sql = "INSERT INTO preferences VALUES ('#padding', '" + std::to_string(count) +
                                    "') ON CONFLICT (key) DO UPDATE SET value = excluded.value";
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(1);
        }
        // Leaves without sqlite3_close and without the exit handlers and static destructors
        // inherited from the test process.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Turns a failed open or insert in the child, exit code 1, into a test failure. ASSERT_TRUE
    // returns from this function only, which is why the function must return void.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::fstream wal(file.string() + "-wal", std::ios::in | std::ios::out | std::ios::binary);
    // 32 bytes of WAL header, two frames of a 24-byte header and a 4096-byte page, the third
    // frame's header, then 200 bytes: offset 8496. This holds only for 4096-byte pages and a WAL
    // that begins with the child's commits. Frame checksums build on one another, so a bad third
    // frame also invalidates those after it.
    wal.seekp(32 + 2 * (24 + 4096) + 24 + 200); // inside the third frame's page
    wal.put('\x5a');
}

// The helpers are public because the prepare functions in the case table reach them through a
// BadInput reference, and a test's own class may not use protected members of its base that way.
class BadInput : public TestSupport::DataStoreTest {
public:
    BadInput() { Screen::SetSize(1080, 1920); }

    void LoadGameScene()
    {
        // The bank is set before the scene loads, so that a stored question number can be looked
        // up in it as soon as a game starts.
        QuestionsStorage::SetAllQuestions(Balance::Parse(Bank));
        GameScene::Register();
        SceneManager::LoadScene(GameScene::Name);
        driver.Step();
    }
    GameController& Controller() { return GameController::Instance(); }
    bool ShowsACard()
    {
        QuestionPanel* card = Controller().CurrentQuestion();
        // A panel alone is not enough: it must hold a question, and the stored number must be in
        // the bank, so a leftover -1, -7 or 999 counts as no card.
        return card && card->CurrentQuestion() && QuestionsStorage::AllQuestions().Contains(PlayerData::CurrentQuestionID());
    }
    // The game goes on: a card is on screen, and after New game a fresh game shows one too.
    void ExpectPlayable(const std::string& name)
    {
        EXPECT_TRUE(ShowsACard()) << name;
        Controller().RestartGame();
        driver.RunFor(0.5);
        Controller().StartGame();
        driver.RunFor(0.6);
        EXPECT_TRUE(ShowsACard()) << name << ", after New game";
        // Day 0 shows that the stored day count, good or bad, was not carried into the new game.
        EXPECT_EQ(Controller().Days(), 0) << name;
    }
    int IndicatorValue(IndicatorType type)
    {
        for (Indicator* indicator : Controller().Indicators())
            if (indicator->Type() == type)
                return indicator->CurrentValue();
        // No test expects -1, so a missing indicator fails the comparison instead of passing
        // unnoticed.
        return -1;
    }
    bool Logged(const std::string& part) const
    {
        // Looks for a part of a line, so expected texts can leave out what varies, such as the
        // store's path after "in".
        for (const auto& line : log.Lines())
            if (line.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::string AllLines() const
    {
        std::string all;
        for (const auto& line : log.Lines())
            all += line.text + "\n";
        return all;
    }
    // A game in progress on question 1, at the start values.
    void StoreAGameOnQuestionOne()
    {
        // All five are well above zero, so the game does not end on resuming. Cases call this
        // first and then spoil one value, which leaves that value as the only cause of what
        // follows.
        for (IndicatorType type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                                   IndicatorType::Military, IndicatorType::Science})
            PlayerData::SetIndicatorValue(type, 16);
        PlayerData::SetCurrentQuestionID(1);
        PlayerData::SetDaysPerGameCount(4);
    }
};

// Selects the checks made after the game has started. The switch in the test has no default, so a
// new value without its own branch would be tested for the log line alone.
enum class Outcome {
    Playable,          // logged, reset to its default, and the game goes on
    EndsThenPlayable,  // logged, read as empty: the reign ends as it would have, and New game plays
    CountersSaturate,  // a finished game adds to the counters without leaving int
    StartValueFallsBack, // the resource's number is refused, the indicator starts at 10
    StoreUntouched,    // the file is not ours: left byte for byte, the player told once
    AdCountsSaturate,  // the ad counts stay at the top of int
    RestoredEarlier,   // the store goes on from an earlier commit, the player told once
};

struct Case {
    const char* name;
    // Runs on an empty data directory before the store is reopened, so whatever it writes is met
    // by the game as data from an earlier run.
    std::function<void(BadInput&, TestSupport::TempAssetsDir&)> prepare;
    const char* expectedLine;
    Outcome outcome;
};

TEST_F(BadInput, EachBadInputIsLoggedAndTheGameGoesOn)
{
    const std::filesystem::path storeFile = dataDir.Path() / "preferences.sqlite";
    const Case cases[] = {
        {"a stored games count that is not a number",
         [](BadInput& test, auto&) { test.SetPlainText("GamesCount", "12x"); },
         "the stored GamesCount (not a number) in", Outcome::Playable},
        {"a negative stored day count",
         [](BadInput& test, auto&) {
             test.StoreAGameOnQuestionOne();
             PlayerData::SetDaysPerGameCount(-3);
         },
         "the stored DaysPerGameCount -3 in", Outcome::Playable},
        {"a negative stored indicator value",
         [](BadInput& test, auto&) {
             test.StoreAGameOnQuestionOne();
             PlayerData::SetCrimeCount(-40);
         },
         "the stored CrimeCount -40 in", Outcome::EndsThenPlayable},
        {"a current question below -1",
         [](BadInput&, auto&) { PlayerData::SetCurrentQuestionID(-7); },
         "the stored CurrentQuestionID -7 in", Outcome::Playable},
        {"a current question that is not in the bank",
         [](BadInput& test, auto&) {
             test.StoreAGameOnQuestionOne();
             PlayerData::SetCurrentQuestionID(999);
         },
         "the stored question 999 is not in the question bank; a fresh card is drawn", Outcome::Playable},
        {"an exclusion list with an empty element",
         [](BadInput& test, auto&) { test.SetPlainText("ExcludedQuestions", "1,,2"); },
         "the stored ExcludedQuestions in", Outcome::Playable},
        {"an exclusion list that cannot be deciphered",
         [](BadInput& test, auto&) { Preferences::Default().SetString(test.EntryKey("ExcludedQuestions"), "%%%"); },
         "the stored ExcludedQuestions in", Outcome::Playable},
        {"an answered mark that is not two numbers",
         [](BadInput& test, auto&) {
             test.StoreAGameOnQuestionOne();
             test.SetPlainText("AnsweredQuestion", "1;2;3");
         },
         "the stored AnsweredQuestion in", Outcome::Playable},
        {"counters near INT_MAX at a game over",
         [](BadInput& test, auto&) {
             test.StoreAGameOnQuestionOne();
             PlayerData::SetFinanceCount(0); // the game left after its fatal answer ends on resuming
             PlayerData::SetDaysPerGameCount(PlayerData::LongestReign);
             // One day of room is left, so adding a whole reign would pass INT_MAX, as would
             // adding one game to the count below. Both must stop at INT_MAX.
             PlayerData::SetAllDaysCount(INT_MAX - 1);
             PlayerData::SetGamesCount(INT_MAX);
         },
         "has an empty indicator; it ends now", Outcome::CountersSaturate},
        {"a day count and a best result beyond the longest reign",
         [](BadInput& test, auto&) {
             test.StoreAGameOnQuestionOne();
             PlayerData::SetDaysPerGameCount(INT_MAX);
             PlayerData::SetMaxDaysPerGameCount(INT_MAX);
         },
         "the stored DaysPerGameCount 2147483647 in", Outcome::Playable},
        {"a current question that is not a number",
         [](BadInput& test, auto&) { test.SetPlainText("CurrentQuestionID", "twelve"); },
         "the stored CurrentQuestionID (not a number) in", Outcome::Playable},
        {"ad counts at INT_MAX and below 0",
         [](BadInput& test, auto&) {
             PlayerData::SetAdShownCount(INT_MAX);
             test.SetPlainText("AdClickCount", "-4");
         },
         "the stored AdClickCount -4 in", Outcome::AdCountsSaturate},
        {"a start value of 1e10 in indicators.json",
         [](BadInput&, TestSupport::TempAssetsDir& assets) {
             // 1e10 does not fit an int, so Finance falls back to 10. Crime has a good StartValue
             // beside a bad MaxValue, which shows that one refused number does not discard its
             // neighbour.
             assets.Write("resources/indicators.json", R"({"Finance": {"StartValue": 1e10, "MaxValue": 0},
                                                          "Crime": {"StartValue": 16, "MaxValue": "lots"}})");
         },
         "The indicator balance indicators.json: Finance StartValue 10000000000.0 is not a whole number from 1 to "
         "1000000; 10 is used",
         Outcome::StartValueFallsBack},
        {"a WAL damaged in the middle",
         [storeFile](BadInput& test, auto&) {
             test.StoreAGameOnQuestionOne();
             // The store is let go before the fork, since an open SQLite connection must not be
             // carried into a child process.
             Preferences::ResetDefault();
             DamageTheWalsMiddle(storeFile);
         },
         "-wal is damaged at frame 3: 8 later commits in it cannot be applied", Outcome::RestoredEarlier},
        {"a database of another program at the store's place",
         [storeFile](BadInput&, auto&) { MakeForeignStore(storeFile, false); },
         "is not a preferences store of this game; it is left untouched", Outcome::StoreUntouched},
        {"a database with our application id but no table",
         [storeFile](BadInput&, auto&) { MakeForeignStore(storeFile, true); },
         "is not a preferences store of this game; it is left untouched", Outcome::StoreUntouched},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        World::Reset();
        // The store is released before its directory is deleted; otherwise an open connection
        // would go on using files that no longer have a name.
        Preferences::ResetDefault();
        QuestionsStorage::SetQuestions(std::nullopt);
        std::filesystem::remove_all(dataDir.Path());
        std::filesystem::create_directories(dataDir.Path());
        // Lives for one turn of the loop, so the indicators.json written by one case does not
        // reach the next.
        TestSupport::TempAssetsDir assets("");
        test.prepare(*this, assets);
        Preferences::ResetDefault(); // the game meets it as a stored file
        // Taken before the game opens the store, as the reference for StoreUntouched. Cases that
        // store nothing may have no file yet, hence the empty string.
        const std::string fileBefore = std::filesystem::exists(storeFile) ? FileBytes(storeFile) : "";
        // Cleared after the preparation, so only lines logged once the game meets the input can
        // satisfy the expectations.
        log.Clear();

        LoadGameScene();
        Controller().StartGame();
        driver.RunFor(1.0);
        switch (test.outcome) {
        case Outcome::Playable:
            ExpectPlayable(test.name);
            break;
        case Outcome::EndsThenPlayable:
            EXPECT_EQ(PlayerData::CurrentQuestionID(), -1);
            // Exactly one: the reign ended by the unusable indicator is counted, and not a second
            // time.
            EXPECT_EQ(PlayerData::GamesCount(), 1);
            // The first StartGame only brought the old reign to its end, so a second one is needed
            // to get a card.
            Controller().StartGame();
            driver.RunFor(0.6);
            ExpectPlayable(test.name);
            break;
        case Outcome::CountersSaturate:
            EXPECT_EQ(PlayerData::AllDaysCount(), INT_MAX);
            EXPECT_EQ(PlayerData::GamesCount(), INT_MAX);
            EXPECT_EQ(PlayerData::MaxDaysPerGameCount(), PlayerData::LongestReign);
            EXPECT_EQ(PlayerData::CurrentQuestionID(), -1);
            Controller().StartGame();
            driver.RunFor(0.6);
            EXPECT_TRUE(ShowsACard());
            break;
        case Outcome::AdCountsSaturate:
            Ads::AdReporting::CountDisplay();
            Ads::AdReporting::CountClick();
            EXPECT_EQ(PlayerData::AdShownCount(), INT_MAX);
            // The stored -4 is read as 0 and the click adds one; counting on from -4 would give
            // -3.
            EXPECT_EQ(PlayerData::AdClickCount(), 1);
            ExpectPlayable(test.name);
            break;
        case Outcome::StartValueFallsBack:
            EXPECT_TRUE(Logged("The indicator balance indicators.json: Crime MaxValue \"lots\" is not a whole number"))
                << AllLines();
            EXPECT_EQ(IndicatorValue(IndicatorType::Finance), 10);
            EXPECT_EQ(IndicatorValue(IndicatorType::Crime), 16);
            ExpectPlayable(test.name);
            break;
        case Outcome::RestoredEarlier: {
            RichText* notice = GameObject::Find("SaveProblemNotice")->GetComponent<RichText>();
            EXPECT_EQ(notice->GetText(), Localization::Translate("progress_restored_earlier"));
            EXPECT_TRUE(Logged("The player is told that the game goes on from an earlier save: ")) << AllLines();
            // The lost commits held only the padding key. The game itself was stored before them,
            // so question 1 is still there to resume.
            EXPECT_TRUE(ShowsACard()) << "the stored game resumes";
            ExpectPlayable(test.name);
            EXPECT_TRUE(std::filesystem::exists(storeFile.string() + "-wal.damaged"));
            driver.RunFor(SaveProblemNotice::ShowSeconds + 1);
            EXPECT_EQ(notice->GetText(), "");
            SceneManager::LoadScene(GameScene::Name);
            driver.RunFor(1.0);
            // Looked up again because the scene was reloaded; the earlier pointer belongs to the
            // previous scene's object.
            EXPECT_EQ(GameObject::Find("SaveProblemNotice")->GetComponent<RichText>()->GetText(), "")
                << "the player is told once";
            break;
        }
        case Outcome::StoreUntouched: {
            RichText* notice = GameObject::Find("SaveProblemNotice")->GetComponent<RichText>();
            EXPECT_EQ(notice->GetText(), Localization::Translate("progress_not_saved"));
            EXPECT_TRUE(Logged("The player is told that progress will not be saved: ")) << AllLines();
            ExpectPlayable(test.name);
            driver.RunFor(SaveProblemNotice::ShowSeconds + 1);
            EXPECT_EQ(notice->GetText(), "") << "the notice goes after a while";
            SceneManager::LoadScene(GameScene::Name); // a language switch reloads the scene
            driver.RunFor(1.0);
            EXPECT_EQ(GameObject::Find("SaveProblemNotice")->GetComponent<RichText>()->GetText(), "")
                << "the player is told once";
            // Lets go of the store before comparing, so that anything written on closing would
            // show up as a difference.
            Preferences::ResetDefault();
            EXPECT_EQ(FileBytes(storeFile), fileBefore) << "the file is left byte for byte";
            EXPECT_FALSE(std::filesystem::exists(storeFile.string() + "-wal"));
            break;
        }
        }
        // Checked last, so lines logged during the outcome's own steps count too.
        EXPECT_TRUE(Logged(test.expectedLine)) << "expected the line: " << test.expectedLine << "\nlogged:\n" << AllLines();
    }
}

// Every language has the lines that tell the player progress will not be saved, or was found older.
TEST_F(BadInput, TheSaveProblemLineIsTranslatedIntoEveryLanguage)
{
    // Shared by all languages and both terms, so the twelve lines must all differ. A language that
    // merely copies the English text fails here.
    std::set<std::string> seen;
    for (const char* language : {"EN", "RU", "DE", "ES", "PT_BR", "FR"}) {
        Localization::SetLanguage(language);
        for (const char* term : {"progress_not_saved", "progress_restored_earlier"}) {
            const std::string line = Localization::Translate(term);
            EXPECT_NE(line, term) << language;
            EXPECT_TRUE(seen.insert(line).second) << language << " repeats another line";
        }
    }
    // The language is shared state that outlives this test, so it is set back for the tests that
    // run after it.
    Localization::SetLanguage("EN");
}

} // namespace
