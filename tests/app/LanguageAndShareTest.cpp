/*
 * Checks sharing and language switching by the traces they leave. The share tests compare the
 * Android bridge's recorded calls with a list built from the next object number, so that number
 * has to be read just before the share, with no other bridge object created in between. The
 * language tests start in English and look at the announced change, the stored setting and the
 * active language straight after the call. They then step through the fade to see whether the game
 * scene was built again.
 */
#include <string>
#include <utility>
#include <vector>

#include "services/LocalizationController.h"
#include "services/ShareAndroid.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/services/AndroidBridge.h"
#include "platform/text/Localization.h"
#include "platform/scenes/SceneManager.h"
#include "support/DataStoreTest.h"

using namespace Engine;

namespace {

using Calls = std::vector<AndroidCall>;

// The call sequence of one share: the numbers are the bridge's object counter at the start.
Calls ShareCalls(int first, const std::string& title, const std::string& body)
{
    // Numbers go to objects in the order they appear: with first = 5 the intent is #5, the chooser
    // #6 and the activity #7. The static string fields take no number.
    const std::string intent = "android.content.Intent#" + std::to_string(first);
    const std::string chooser = "android.content.Intent#" + std::to_string(first + 1);
    // The lists are compared in order, so a moved, missing or additional call fails the test.
    // Static calls name the class as their target, calls on an object name its numbered
    // description.
    return {
        {"new", "android.content.Intent", "", {}},
        {"getStatic", "android.content.Intent", "ACTION_SEND", {}},
        {"call", intent, "setAction", {"android.intent.action.SEND"}},
        {"call", intent, "setType", {"text/plain"}},
        {"getStatic", "android.content.Intent", "EXTRA_SUBJECT", {}},
        {"call", intent, "putExtra", {"android.intent.extra.SUBJECT", title}},
        {"getStatic", "android.content.Intent", "EXTRA_TEXT", {}},
        {"call", intent, "putExtra", {"android.intent.extra.TEXT", body}},
        {"callStatic", "android.content.Intent", "createChooser", {intent, "Share Via"}},
        {"getStatic", ShareAndroid::PlayerClass, "currentActivity", {}},
        {"call", "android.app.Activity#" + std::to_string(first + 2), "startActivity", {chooser}},
    };
}

int ObjectCounter()
{
    // Each new object takes the next number; read it off a throwaway object.
    AndroidJavaObject probe("java.lang.Object");
    // A description such as "java.lang.Object#4" is cut after the '#', read as 4, and 5 is
    // returned as the number of the next object.
    const std::string described = probe.Describe();
    // Drops the probe's own record, so the list that a test reads afterwards begins with the
    // share.
    AndroidBridge::ClearCalls();
    return std::stoi(described.substr(described.find('#') + 1)) + 1;
}

TEST(ShareAndroid, BuildsAPlainTextIntentAndStartsItsChooserWithTheCurrentActivity)
{
    CapturingLogSink log;
    const int first = ObjectCounter();
    ShareAndroid::Share("Quorvane", "Rule! https://example/x");
    EXPECT_EQ(AndroidBridge::Calls(), ShareCalls(first, "Quorvane", "Rule! https://example/x"));
    EXPECT_EQ(AndroidBridge::LastSharedText(), "Rule! https://example/x");
    // The whole list of Info texts is compared, so a second Info line would fail as well.
    EXPECT_EQ(log.Texts(LogLevel::Info),
              std::vector<std::string>{"AndroidBridge: no share sheet on the desktop; the shared text was recorded (no window for the clipboard)"});
}

// The subject is still put into the intent, as an empty string, so the same eleven calls are
// expected as with a title.
TEST(ShareAndroid, OnlyABodySendsAnEmptySubject)
{
    const int first = ObjectCounter();
    ShareAndroid::Share("just the body");
    EXPECT_EQ(AndroidBridge::Calls(), ShareCalls(first, "", "just the body"));
}

class LocalizationControllerTest : public TestSupport::DataStoreTest {
protected:
    LocalizationControllerTest()
    {
        // The active language and the stored one are set together, and before the subscription
        // below, so nothing from this preparation lands in changes.
        Localization::Reload();
        Localization::SetLanguage("EN");
        PlayerData::SetLocalization(LocalizationType::EN);
        // The registered builder only counts, which makes a reload visible without building the
        // real game scene.
        SceneManager::Register("GameScene", [this] { ++gameSceneBuilds; });
        connections += ActionController::LanguageChanged.Subscribe(
            [this](LocalizationType target, LocalizationType source) { changes.emplace_back(target, source); });
    }
    // Puts the process-wide language back for the tests that follow.
    ~LocalizationControllerTest() override
    {
        Localization::SetLanguage("EN");
    }

    // Steps through the fade; the number of game scene builds by then.
    int BuildsAfterFade()
    {
        // The fade is stepped through even where no build is expected, so a late reload would
        // still be caught.
        driver.Steps(120);
        return gameSceneBuilds;
    }

    int gameSceneBuilds = 0;
    std::vector<std::pair<LocalizationType, LocalizationType>> changes;
    // Declared last and so destroyed first: the handler that writes to changes is disconnected
    // before changes goes away.
    Engine::ScopedConnections connections;
};

TEST_F(LocalizationControllerTest, SwitchingFromEnglishToRussianAnnouncesStoresAndReloadsTheGame)
{
    // Announcement, stored setting and active language are checked before any frame is stepped, so
    // they must be in place when the call returns; only the scene build waits for the fade.
    LocalizationController::Instance().ChangeLocalization(LocalizationType::RU, true);
    EXPECT_EQ(changes, (std::vector<std::pair<LocalizationType, LocalizationType>>{{LocalizationType::RU, LocalizationType::EN}}));
    EXPECT_EQ(PlayerData::Localization(), LocalizationType::RU);
    EXPECT_EQ(Localization::CurrentLanguage(), "RU");
    EXPECT_EQ(Localization::Translate("start"), "Начать");
    EXPECT_EQ(BuildsAfterFade(), 1);
}

TEST_F(LocalizationControllerTest, WithoutReloadTheLanguageChangesInPlace)
{
    // With false as the second argument the language switches and is stored just the same, but the
    // game scene is not built again.
    LocalizationController::Instance().ChangeLocalization(LocalizationType::PT_BR, false);
    EXPECT_EQ(Localization::CurrentLanguage(), "PT_BR");
    EXPECT_EQ(PlayerData::Localization(), LocalizationType::PT_BR);
    EXPECT_EQ(BuildsAfterFade(), 0);
}

TEST_F(LocalizationControllerTest, PickingTheCurrentLanguageStillAnnouncesAndReloads)
{
    // There is no early return for an unchanged language: the pair is EN to EN and the scene is
    // still built once.
    LocalizationController::Instance().ChangeLocalization(LocalizationType::EN, true);
    EXPECT_EQ(changes, (std::vector<std::pair<LocalizationType, LocalizationType>>{{LocalizationType::EN, LocalizationType::EN}}));
    EXPECT_EQ(BuildsAfterFade(), 1);
}

TEST_F(LocalizationControllerTest, AValueOutsideTheLanguagesChangesNothing)
{
    // The value is refused as a whole, although a reload is asked for: no announcement, no store,
    // no scene build, and exactly one warning.
    LocalizationController::Instance().ChangeLocalization(static_cast<LocalizationType>(10), true);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(PlayerData::Localization(), LocalizationType::EN);
    EXPECT_EQ(BuildsAfterFade(), 0);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

} // namespace
