// The two analytics bridges, read back from the analytics journal the SDK stand-ins write.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/Module/AdManager.h"
#include "analytics/FirebaseAnalyticsScript.h"
#include "analytics/GoogleAnalytics.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/SceneSetup.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/analytics/AnalyticsJournal.h"
#include "platform/analytics/AnalyticsTracker.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/Settings.h"
#include "support/DataStoreTest.h"
#include "support/ScopedEnvironment.h"
#include "support/TempAssetsDir.h"
#include "support/TwoCardBank.h"

using namespace Engine;
using nlohmann::json;

namespace {

// Reads the journal anew on each call, one JSON object to a line. A file that does not exist gives
// an empty list, so tests can check for silence without a special case. A line that is not valid
// JSON throws and fails the test, which also catches half-written entries.
std::vector<json> Journal()
{
    std::vector<json> entries;
    std::ifstream stream(AnalyticsJournal::File());
    for (std::string line; std::getline(stream, line);)
        entries.push_back(json::parse(line));
    return entries;
}

// The tracker's events as "category/action/label".
std::vector<std::string> TrackerEvents()
{
    // Session entries carry no category and are left out. The action and label may be empty, which
    // leaves the bare slashes, as in "Start//". Only the current journal file is read, so events
    // already rotated away do not appear.
    std::vector<std::string> events;
    for (const auto& entry : Journal())
        if (entry["sdk"] == "tracker" && entry.contains("category"))
            events.push_back(entry["category"].get<std::string>() + "/" + entry["action"].get<std::string>() + "/" +
                             entry["label"].get<std::string>());
    return events;
}

// The event SDK's named events as "name(parameter=value,...)".
std::vector<std::string> SdkEvents()
{
    // Setup entries such as the user id have no name and are skipped. An empty parameter name
    // leaves nothing before the equals sign, as in "Games5(=0)".
    std::vector<std::string> events;
    for (const auto& entry : Journal()) {
        if (entry["sdk"] != "event" || !entry.contains("name"))
            continue;
        std::string text = entry["name"].get<std::string>() + "(";
        bool first = true;
        for (const auto& parameter : entry["parameters"]) {
            // Text values are taken without their JSON quotes and other values as JSON writes
            // them, so the text 5 and the number 5 look the same here. A test that cares about the
            // type has to look at the journal entry itself.
            text += (first ? "" : ",") + parameter["name"].get<std::string>() + "=" +
                    (parameter["value"].is_string() ? parameter["value"].get<std::string>() : parameter["value"].dump());
            first = false;
        }
        events.push_back(text + ")");
    }
    return events;
}

class AnalyticsBridges : public TestSupport::DataStoreTest {
protected:
    // A period of 0 lets tests read the tracker's events straight after raising them, with no step
    // between. Tests about queueing set another period before they make the bridges.
    AnalyticsBridges() { environment.Set("QUORVANE_ANALYTICS_DISPATCH_SECONDS", "0"); }

    // The two services as the loading scene makes them, their first frame run.
    void MakeBridges()
    {
        DontDestroyOnLoad(LoadingScene::EventAnalyticsTemplate()->Instantiate());
        DontDestroyOnLoad(LoadingScene::TrackerAnalyticsTemplate()->Instantiate());
        // One frame is not enough: the event bridge asks for its dependency check on the first and
        // gets the answer on a later one. Events raised before that answer are lost to it.
        driver.Steps(3);
    }
    void DestroyBridges()
    {
        Destroy(GameObject::Find("FirebaseAnalytics"));
        Destroy(GameObject::Find("GoogleAnalytics"));
        // Destroyed objects go during the frame, so the bridges let go of their handlers and the
        // tracker ends its session only once this step has run.
        driver.Step();
    }

    TestSupport::ScopedEnvironment environment;
};

} // namespace

TEST_F(AnalyticsBridges, TheTrackerGetsEachHubEventWithItsCategoryActionAndLabel)
{
    MakeBridges();
    ActionController::Start(true);
    ActionController::Start(false);
    ActionController::End();
    ActionController::OpenPolicyDialog();
    ActionController::UpdateTermsDialogAcceptClicked();
    ActionController::GameStart(3, false);
    ActionController::GameStart(4, true); // a resumed game: nothing
    ActionController::GameOver(17, "Military");
    ActionController::MenuClick("ChangeMusicState", 6);
    ActionController::OpenMenuDialog(6);
    // The flag of Start picks between two categories. Numbers travel as text: the games count and
    // the length of a reign as the action, the menu's number as the label. Opening the menu has no
    // category of its own and is reported as a MenuClick with the action Open.
    EXPECT_EQ(TrackerEvents(), (std::vector<std::string>{"FirstStart//", "Start//", "End//", "PoliciesDialog//",
                                                         "PoliciesAccept//", "GameStart/3/", "GameDone/17/Military",
                                                         "MenuClick/ChangeMusicState/6", "MenuClick/Open/6"}));
    for (const auto& entry : Journal())
        if (entry["sdk"] == "tracker" && entry.contains("category")) {
            // The tracker's numeric value stays 0 even for events that carry a number, since that
            // number is already in the action or label.
            EXPECT_EQ(entry["value"], 0);
            EXPECT_EQ(entry["bundleIdentifier"], Settings::Get("ApplicationIdentifier"));
        }
}

TEST_F(AnalyticsBridges, MilestonesAreLoggedOnlyAtTheirCounts)
{
    MakeBridges();
    EXPECT_TRUE(log.Contains("Firebase Initialized: Available"));
    // Each loop runs one past its last milestone, so an event logged at "this count or more" would
    // appear again and break the list.
    for (int count = 1; count <= 21; ++count)
        ActionController::OnAdShownEvent(count);
    for (int count = 1; count <= 11; ++count)
        ActionController::OnAdClickEvent(count);
    // The milestone is the stored count plus one: 4 stored gives Games5, 9 gives Games10, 24 gives
    // Games25 and 49 gives Games50. The stored counts 5, 10 and 50 are there to show that the
    // milestone itself, once stored, logs nothing.
    for (int stored : {3, 4, 5, 9, 10, 24, 49, 50}) {
        PlayerData::SetGamesCount(stored);
        ActionController::GameOver(10, "Crime");
    }
    EXPECT_EQ(SdkEvents(), (std::vector<std::string>{"AdView5(Shown=0)", "AdView10(Shown=0)", "AdView20(Shown=0)",
                                                     "AdClick1(Clicked=0)", "AdClick3(Clicked=0)", "AdClick10(Clicked=0)",
                                                     "Games5(=0)", "Games10(=0)", "Games25(=0)", "Games50(=0)"}));
}

TEST_F(AnalyticsBridges, RevenueIsReportedAsCustomAdInUsdWhateverTheCountry)
{
    MakeBridges();
    AdSdk::AdInfo info;
    info.adUnitIdentifier = "9621f8650c3dceda";
    info.networkName = "House";
    info.revenue = 0.0125;
    // The country is passed in but must not reach the journal.
    Ads::Module::AdManager::OnAdRevenuePaid("rewarded", "DE", info);
    // Fatal on purpose: without a custom_ad entry the loop below would check nothing and pass.
    ASSERT_EQ(SdkEvents(), (std::vector<std::string>{"custom_ad(ad_platform=MAX,ad_source=House,ad_unit_name=9621f8650c3dceda,"
                                                     "ad_format=rewarded,currency=USD,value=0.0125)"}));
    for (const auto& entry : Journal())
        if (entry.value("name", "") == "custom_ad") {
            // Index 5 is the value, counted from 0 in the order listed above. The list cannot tell
            // the number 0.0125 from the same digits as text, so the type is checked here.
            EXPECT_TRUE(entry["parameters"][5]["value"].is_number_float());
            EXPECT_EQ(entry["userId"], PlayerData::UserId());
            // The search is case-sensitive, so the lower-case "de" inside a word or an identifier
            // does not count as the country.
            EXPECT_EQ(entry.dump().find("DE"), std::string::npos);
        }
}

TEST_F(AnalyticsBridges, TheEventSdkSetsItsUserBeforeAnyEventAndIgnoresWhatCameBeforeItsCheck)
{
    DontDestroyOnLoad(LoadingScene::EventAnalyticsTemplate()->Instantiate());
    driver.Step(); // the bridge asks on its first frame; the answer comes on a later one
    // A count of 1 is a milestone, so its absence from the journal shows that the event was
    // dropped and not held back until the check was answered.
    ActionController::OnAdClickEvent(1);
    EXPECT_FALSE(log.Contains("Firebase Initialized: Available"));
    driver.Steps(2);
    EXPECT_TRUE(log.Contains("Firebase Initialized: Available"));
    ActionController::OnAdClickEvent(3);
    const auto entries = Journal();
    // Three setup entries and one event. The check is fatal because the lines below index into the
    // list, and it also rules out an AdClick1 written late.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]["collectionEnabled"], true);
    EXPECT_EQ(entries[1]["userProperty"], "sign_up_method");
    EXPECT_EQ(entries[1]["value"], "Google");
    EXPECT_EQ(entries[2]["userId"], PlayerData::UserId());
    EXPECT_EQ(entries[3]["name"], "AdClick3");
}

TEST_F(AnalyticsBridges, AFailedDependencyCheckSilencesTheEventSdkButNotTheTracker)
{
    // Set before the bridges exist, since the status is asked for on their first frame.
    environment.Set("QUORVANE_ANALYTICS_DEPENDENCY_STATUS", "UnavailableUpdateRequired");
    MakeBridges();
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: UnavailableUpdateRequired"));
    EXPECT_EQ(log.Count("Could not resolve all Firebase dependencies: UnavailableUpdateRequired"), 1u);
    // Five views and one click are milestones, and revenue is reported at any count, so each of
    // these three calls would write an entry if the event SDK were listening.
    ActionController::OnAdShownEvent(5);
    ActionController::OnAdClickEvent(1);
    Ads::Module::AdManager::OnAdRevenuePaid("banner", "US", {});
    ActionController::Start(false);
    for (const auto& entry : Journal())
        EXPECT_EQ(entry["sdk"], "tracker") << entry.dump();
    // The loop above would also pass on an empty journal; this shows that the tracker is still
    // writing.
    EXPECT_EQ(TrackerEvents(), std::vector<std::string>{"Start//"});
    DestroyBridges(); // detaching what was never attached does nothing
}

TEST_F(AnalyticsBridges, DestroyedBridgesReportNothingMoreAndTheTrackerSessionStops)
{
    // Ten minutes replace the fixture's period of 0, so only the end of the session can bring the
    // queued event out during this test.
    environment.Set("QUORVANE_ANALYTICS_DISPATCH_SECONDS", "600");
    MakeBridges();
    ActionController::GameOver(8, "Science");
    EXPECT_TRUE(TrackerEvents().empty()) << "queued until the dispatch period or the session's end";
    DestroyBridges();
    EXPECT_EQ(TrackerEvents(), std::vector<std::string>{"GameDone/8/Science"});
    // The stop entry comes last, so the queue is written out before the session closes.
    EXPECT_EQ(Journal().back()["session"], "stop");
    // Four stored games and a fifth ad view would both be milestones, so silence from the event
    // SDK means its handlers are gone.
    PlayerData::SetGamesCount(4);
    ActionController::GameOver(9, "Science");
    ActionController::OnAdShownEvent(5);
    EXPECT_TRUE(SdkEvents().empty());
    EXPECT_EQ(TrackerEvents().size(), 1u);
}

TEST_F(AnalyticsBridges, BridgesMadeAndDestroyedLeaveNoHandlerBehind)
{
    // Every event either bridge listens to: a handler left by a destroyed bridge stays in the list for
    // the rest of the process.
    const auto counts = [] {
        return std::vector<std::size_t>{ActionController::Start.HandlerCount(),
                                        ActionController::End.HandlerCount(),
                                        ActionController::OpenPolicyDialog.HandlerCount(),
                                        ActionController::UpdateTermsDialogAcceptClicked.HandlerCount(),
                                        ActionController::GameStart.HandlerCount(),
                                        ActionController::GameOver.HandlerCount(),
                                        ActionController::MenuClick.HandlerCount(),
                                        ActionController::OpenMenuDialog.HandlerCount(),
                                        ActionController::OnAdClickEvent.HandlerCount(),
                                        ActionController::OnAdShownEvent.HandlerCount(),
                                        ActionController::AchievementUnlocked.HandlerCount(),
                                        Ads::Module::AdManager::OnAdRevenuePaid.HandlerCount()};
    };
    // Other listeners may already be subscribed in this process, so the counts are compared with a
    // starting point and not with zero.
    const std::vector<std::size_t> before = counts();
    for (int round = 0; round < 3; ++round) {
        MakeBridges();
        // Shows that the bridges did subscribe; otherwise the equal counts below would prove
        // nothing.
        EXPECT_GT(ActionController::Start.HandlerCount(), before[0]);
        DestroyBridges();
        EXPECT_EQ(counts(), before) << "after bridge " << round + 1;
    }
}

TEST_F(AnalyticsBridges, TheTrackerDispatchesEveryPeriodOfRealTime)
{
    environment.Set("QUORVANE_ANALYTICS_DISPATCH_SECONDS", "1");
    MakeBridges();
    ActionController::Start(true);
    // With the three frames of MakeBridges this makes 33, still within the one-second period; the
    // 40 that follow carry it past.
    driver.Steps(30);
    EXPECT_TRUE(TrackerEvents().empty());
    driver.Steps(40);
    EXPECT_EQ(TrackerEvents(), std::vector<std::string>{"FirstStart//"});
}

TEST_F(AnalyticsBridges, TurnedOffNothingIsWrittenAndAnUnwritableFolderIsLoggedOnce)
{
    environment.Set("QUORVANE_ANALYTICS_ENABLED", "false");
    MakeBridges();
    ActionController::Start(true);
    EXPECT_FALSE(std::filesystem::exists(AnalyticsJournal::File()));
    // The setting is changed between two pairs of bridges, so the second half starts with new
    // ones.
    DestroyBridges();

    environment.Set("QUORVANE_ANALYTICS_ENABLED", "true");
    // A file where the journal's folder should be: nothing can be written there, whoever runs the test.
    std::ofstream(dataDir.Path() / "analytics") << "in the way";
    MakeBridges();
    // Each of these events would need a write, yet the failure may be logged only once for the
    // run.
    for (int i = 0; i < 5; ++i)
        ActionController::Start(false);
    EXPECT_EQ(log.Count("Analytics: cannot write " + AnalyticsJournal::File().string() +
                        "; events of this run are not kept"),
              1u);
}

TEST_F(AnalyticsBridges, TheJournalIsPrivateAndRotatesAtItsLimit)
{
    environment.Set("QUORVANE_ANALYTICS_LOG_MAX_KILOBYTES", "1");
    environment.Set("QUORVANE_ANALYTICS_LOG_FILES_KEPT", "1");
    MakeBridges();
    // Each entry repeats its field names and the bundle identifier, so forty of them come to
    // several times the 1 KB limit. The journal therefore rotates more than once, and a second old
    // file would exist if more than one were kept.
    for (int i = 0; i < 40; ++i)
        ActionController::MenuClick("Share", i);
    struct stat facts {};
    ASSERT_EQ(::stat(AnalyticsJournal::File().c_str(), &facts), 0);
    // The mask leaves out the file type bits; 0600 lets only the owner read and write.
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
    EXPECT_LE(facts.st_size, 1024);
    EXPECT_TRUE(std::filesystem::exists(AnalyticsJournal::File().string() + ".1"));
    EXPECT_FALSE(std::filesystem::exists(AnalyticsJournal::File().string() + ".2"));
}

TEST_F(AnalyticsBridges, ALaunchPlayedToGameOverLeavesExactlyItsEvents)
{
    TestSupport::TempAssetsDir assets(TestSupport::TwoCardBank);
    assets.Write("resources/indicators.json", TestSupport::TwoCardIndicators);
    // The start reports this count as GameStart/3. The Games5 milestone at the end needs 4 stored,
    // so the count goes up by one between start and game over.
    PlayerData::SetGamesCount(3);
    LoadingScene::Register();
    GameScene::Register({.startAtOnce = true, .autoplay = true});
    // The player accepts the terms on the frame after they are asked for.
    bool asked = false, over = false;
    // Declared after the two flags its handlers refer to, so on an early return it is destroyed
    // before them.
    ScopedConnections listening;
    listening += ActionController::OpenPolicyDialog.Subscribe([&asked] { asked = true; });
    listening += ActionController::GameOver.Subscribe([&over](int, std::string) { over = true; });
    SceneManager::LoadScene(LoadingScene::Name);
    // The limit of 7200 frames turns a game that never ends into a failed check below, which
    // prints the log.
    for (int frame = 0; frame < 60 * 120 && !over; ++frame) {
        driver.Step();
        // The flag is cleared as it is read, so the terms are accepted once for each time they are
        // asked for, and outside the handler that set it.
        if (std::exchange(asked, false))
            ActionController::UpdateTermsDialogAcceptClicked();
    }
    listening.DisconnectAll();
    ASSERT_TRUE(over) << ::testing::PrintToString(log.Texts());
    driver.Steps(5);
    World::Reset(); // the end of the run stops the tracker's session

    EXPECT_EQ(TrackerEvents(), (std::vector<std::string>{"FirstStart//", "PoliciesDialog//", "PoliciesAccept//",
                                                         "GameStart/3/", "GameDone/2/Finance"}));
    // The banner's revenue reports arrive as the house network serves it; beside them only the milestone
    // and the achievements of a first reign in the chronicle, over within its first days.
    std::vector<std::string> milestones;
    for (const auto& event : SdkEvents()) {
        if (event.rfind("custom_ad(", 0) == 0)
            EXPECT_NE(event.find(",ad_format=banner,currency=USD,"), std::string::npos) << event;
        else
            milestones.push_back(event);
    }
    // The list is exact, so any other event logged by the event SDK during the launch fails here.
    EXPECT_EQ(milestones, (std::vector<std::string>{"Games5(=0)", "unlock_achievement(achievement_id=reigns_1)",
                                                    "unlock_achievement(achievement_id=short_reign)"}));
    const auto entries = Journal();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front()["session"], "start");
    EXPECT_EQ(entries.back()["session"], "stop");

    // The next launch on the same data is no longer the first.
    LoadingScene::Register();
    GameScene::Register({.startAtOnce = true, .autoplay = true});
    SceneManager::LoadScene(LoadingScene::Name);
    driver.Steps(200); // past the splash's fade-in, when the boot announces the start
    const auto events = TrackerEvents();
    ASSERT_GE(events.size(), 6u);
    // The first launch left five tracker events, indexes 0 to 4, and the journal is added to
    // across launches, so index 5 is the first event of this one.
    EXPECT_EQ(events[5], "Start//");
}
