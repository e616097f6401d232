/*
 * Steps the loading scene through a whole boot: the splash fades in over two seconds, the set-up
 * loads the question bank and raises Start, the splash fades out over one second, and the game
 * scene follows once the terms are settled. Boot registers both scenes and loads the first, Frame
 * or the driver moves time on, and the fixture's counters and lists record what the controller
 * caused. Tests that are not about the terms store their acceptance before Boot, since the policy
 * dialog would otherwise be asked for.
 */
#include <string>
#include <vector>

#include "ads/Module/AdManager.h"
#include "services/LoadingController.h"
#include "services/VibrationController.h"
#include "app/scenes/SceneSetup.h"
#include "core/UI/Dialog.h"
#include "data/PlayerData.h"
#include "data/QuestionsStorage.h"
#include "hub/ActionController.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"
#include "support/TempAssetsDir.h"

using namespace Engine;
using Ads::Module::AdManager;

namespace {

// Holds a single question, so a loaded bank shows as a size of 1.
constexpr const char* Bank = R"([{"3": {"question": {"en": "Raise taxes?"},
    "answers": {"yes": {"finance": 2, "authority": -1, "crime": 0, "military": 0, "science": 0},
                "no": {"finance": -2, "authority": 1, "crime": 0, "military": 0, "science": 0}}}}])";

class LoadingControllerTest : public TestSupport::DataStoreTest {
protected:
    LoadingControllerTest()
    {
        Screen::SetSize(1080, 1920);
        connections += ActionController::Start.Subscribe([this](bool firstStart) { startEvents.push_back(firstStart); });
        connections += ActionController::OpenPolicyDialog.Subscribe([this] { ++policyEvents; });
    }

    // The loading scene as the game has it, with the given services and optionally a policy dialog;
    // "GameScene" only counts its builds.
    void Boot(std::vector<TemplateRef> services = {}, bool withPolicyDialog = false)
    {
        SceneManager::Register("GameScene", [this] { ++gameSceneBuilds; });
        // SceneManager keeps this builder and may run it after Boot has returned, so it holds
        // copies of the list and the flag, not references.
        SceneManager::Register("LoadingScene", [this, services, withPolicyDialog] {
            GameObject* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<Canvas>();
            GameObject* splashObject = GameObject::Create("Splash", canvas->transform());
            splash = splashObject->AddComponent<Image>();
            SceneSetup::Configure(*GameObject::Create("LoadingController")->AddComponent<LoadingController>(),
                                  {.splashImage = splash.Get(), .serviceTemplates = services});
            // Without the flag the scene has no dialog of that name, which is the case where the
            // boot must go on alone.
            if (withPolicyDialog) {
                policy = GameObject::Create("PolicyDialog", canvas->transform())->AddComponent<CORE::UI::Dialog>();
                SceneSetup::Configure(*policy, "PolicyDialog");
            }
        });
        SceneManager::LoadScene("LoadingScene");
    }

    // One frame of the given length; the splash's alpha after it.
    float Frame(float seconds)
    {
        driver.Step(seconds);
        // -1 lies outside the range of an alpha, so a splash that is not built yet or has gone
        // with its scene can't pass for a transparent one.
        return splash ? splash->GetColor().a : -1;
    }

    TemplateRef Service(const char* name)
    {
        // The build only notes the name and adds no component, so serviceBuilds shows how often
        // and in what order the templates were built. The pointer is kept as it is, so the name
        // must outlive the template; the tests pass literals.
        return MakeTemplate(name, [this, name](GameObject&) { serviceBuilds.push_back(name); });
    }

    TestSupport::TempAssetsDir assets{Bank};
    Handle<Image> splash;
    Handle<CORE::UI::Dialog> policy;
    std::vector<bool> startEvents;
    int policyEvents = 0;
    int gameSceneBuilds = 0;
    std::vector<std::string> serviceBuilds;
    // Declared last and so destroyed first: the handlers, which hold this, are dropped while the
    // lists and counters they write to still exist.
    Engine::ScopedConnections connections;
};

} // namespace

// The boot takes sixteen frames here: nine up from 0 to 1, one for the set-up, four down to 0, one
// that ends the fade and asks for the load, and one that builds the game scene.
TEST_F(LoadingControllerTest, FadesTheSplashInAndOutThenLoadsTheGameInTheFrameTheFadeEnds)
{
    PlayerData::SetAcceptNewTerms(true);
    Boot();
    // Quarter-second frames: 0.125 up per frame over 2 s, 0.25 down per frame over 1 s.
    const float fadeIn[] = {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1};
    for (float alpha : fadeIn) {
        EXPECT_EQ(Frame(0.25f), alpha);
        // Start must wait for the set-up, even in the frame where the splash is already fully
        // opaque.
        EXPECT_EQ(startEvents.size(), 0u);
    }
    EXPECT_EQ(Frame(0.25f), 1); // 1.125 is never written: the set-up runs and the fade-out starts at 1
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    EXPECT_EQ(QuestionsStorage::AllQuestions().Size(), 1u);
    EXPECT_EQ(startEvents, std::vector<bool>{true});
    for (float alpha : {0.75f, 0.5f, 0.25f, 0.0f}) {
        EXPECT_EQ(Frame(0.25f), alpha);
        EXPECT_FALSE(SceneManager::IsLoadPending());
    }
    EXPECT_EQ(Frame(0.25f), 0); // -0.25 is never written: the fade has ended in this frame
    // The load is only asked for in this frame; the scene is built in the next step.
    EXPECT_TRUE(SceneManager::IsLoadPending());
    driver.Step();
    EXPECT_EQ(gameSceneBuilds, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "GameScene");
    EXPECT_EQ(policyEvents, 0);
    EXPECT_TRUE(CORE::UI::Dialog::ActiveDialogs().empty());
}

TEST_F(LoadingControllerTest, AVeryLongFrameEndsEachFadeAfterOneStep)
{
    PlayerData::SetAcceptNewTerms(true);
    Boot();
    // The first frame shows 0 whatever its length. In the second, 3 s would add 1.5, past the end,
    // so the set-up runs and the fade-out begins at 1. In the third, 1 - 3 = -2 is past the end
    // too and is not written: the alpha stays 1 and the load is asked for.
    EXPECT_EQ(Frame(3), 0);
    EXPECT_EQ(Frame(3), 1);
    EXPECT_EQ(startEvents.size(), 1u);
    EXPECT_EQ(Frame(3), 1);
    EXPECT_TRUE(SceneManager::IsLoadPending());
}

TEST_F(LoadingControllerTest, StartCarriesTheFirstStartOnlyOnTheFirstLaunch)
{
    // Three boots over the same stored data stand for three launches. World::Reset clears the
    // objects but not the stored mark of the first start, so only the first boot reports true.
    for (bool expected : {true, false, false}) {
        World::Reset();
        startEvents.clear();
        PlayerData::SetAcceptNewTerms(true);
        Boot();
        // Covers two seconds up, one second down and the frame that builds the game scene.
        driver.RunFor(3.5);
        EXPECT_EQ(startEvents, std::vector<bool>{expected});
        EXPECT_EQ(gameSceneBuilds, 1);
        gameSceneBuilds = 0;
    }
}

TEST_F(LoadingControllerTest, WithoutAcceptedTermsThePolicyDialogOpensAndTheGameWaitsForAcceptance)
{
    Boot({}, true);
    // Just past the two fades, 2 s and 1 s, with a few frames to spare.
    driver.RunFor(3.1);
    EXPECT_EQ(policyEvents, 1);
    ASSERT_TRUE(policy);
    EXPECT_TRUE(policy->IsOpened());
    // A full minute without an answer shows that the wait has no time limit.
    driver.RunFor(60);
    EXPECT_EQ(gameSceneBuilds, 0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "LoadingScene");

    // The policy dialog stores the acceptance and raises the event; a second raise finds nobody.
    ActionController::UpdateTermsDialogAcceptClicked();
    ActionController::UpdateTermsDialogAcceptClicked();
    driver.Steps(3);
    EXPECT_EQ(gameSceneBuilds, 1);
    // Raised again with the game scene already up: a late acceptance must not load it a second
    // time.
    ActionController::UpdateTermsDialogAcceptClicked();
    driver.Steps(3);
    EXPECT_EQ(gameSceneBuilds, 1);
}

TEST_F(LoadingControllerTest, WithoutAPolicyDialogInTheSceneTheBootSaysSoAndGoesOn)
{
    Boot();
    driver.RunFor(3.1);
    // The event is raised even though no dialog is there to answer it; the boot notices the gap by
    // itself and doesn't wait for an acceptance that can't come.
    EXPECT_EQ(policyEvents, 1);
    EXPECT_TRUE(log.Contains("LoadingController: the scene has no dialog named 'PolicyDialog'; the terms can't be "
                             "shown, opening the game scene"));
    driver.Step();
    EXPECT_EQ(gameSceneBuilds, 1);
}

TEST_F(LoadingControllerTest, ServiceTemplatesAreMadeOnceInOrderAndOutliveTheLoadingScene)
{
    struct Case {
        std::vector<const char*> templates;
    };
    // Runs once with no templates and once with three, resetting the world and the records in
    // between.
    for (const Case& c : {Case{{}}, Case{{"AudioController", "VibrationController", "AdManager"}}}) {
        World::Reset();
        serviceBuilds.clear();
        gameSceneBuilds = 0;
        PlayerData::SetAcceptNewTerms(true);
        std::vector<TemplateRef> services;
        for (const char* name : c.templates)
            services.push_back(Service(name));
        services.push_back(nullptr); // an empty slot of the scene's list is skipped
        Boot(services);
        driver.RunFor(3.1);
        driver.Step();
        ASSERT_EQ(gameSceneBuilds, 1);
        // Each template was built once and in list order, and the null slot left no entry.
        EXPECT_EQ(serviceBuilds, std::vector<std::string>(c.templates.begin(), c.templates.end()));
        for (const char* name : c.templates) {
            GameObject* service = GameObject::Find(name);
            ASSERT_NE(service, nullptr) << name;
            EXPECT_TRUE(service->SurvivesSceneLoads()) << name;
        }
        // The templates here build bare objects, even the one named AdManager, so in both rounds
        // the boot itself must have supplied the one component of each type.
        EXPECT_EQ(FindObjectsOfType<AdManager>().size(), 1u);
        EXPECT_EQ(FindObjectsOfType<VibrationController>().size(), 1u);
        EXPECT_TRUE(FindObjectOfType<AdManager>()->gameObject().SurvivesSceneLoads());
        EXPECT_TRUE(FindObjectOfType<VibrationController>()->gameObject().SurvivesSceneLoads());
        // The controller belongs to the loading scene and goes with it, unlike the services.
        EXPECT_EQ(GameObject::Find("LoadingController"), nullptr);
    }
}

TEST_F(LoadingControllerTest, TheSingletonServicesComeFromTheirTemplatesWhenTheListHasThem)
{
    PlayerData::SetAcceptNewTerms(true);
    // Unlike the bare templates above, this one brings a real AdManager. The object's name "Ads"
    // then proves that the boot used it and made none of its own.
    const TemplateRef ads = MakeTemplate("Ads", [](GameObject& root) { root.AddComponent<AdManager>(); });
    Boot({ads});
    driver.RunFor(3.1);
    driver.Step();
    const auto managers = FindObjectsOfType<AdManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0]->gameObject().Name(), "Ads");
}

TEST_F(LoadingControllerTest, AMissingQuestionBankIsLoggedAndTheBootGoesOn)
{
    // Made after the fixture's folder, so it takes the place of the one with the bank for this
    // test.
    TestSupport::TempAssetsDir withoutBank{""};
    PlayerData::SetAcceptNewTerms(true);
    Boot();
    driver.RunFor(3.1);
    driver.Step();
    EXPECT_EQ(gameSceneBuilds, 1);
    EXPECT_TRUE(log.Contains("LoadingController: the question bank could not be loaded: question bank: the resource "
                             "\"state_questions\" is not available"));
}
