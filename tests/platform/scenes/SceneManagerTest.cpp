/*
 * Checks that a world reset empties the scene manager: the registered scenes, the active scene's
 * name and a load still waiting for its step are dropped, and the manager takes new scenes
 * afterwards.
 */
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/scenes/SceneManager.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {
class SceneManagerTest : public TestSupport::EngineTest {};
} // namespace

TEST_F(SceneManagerTest, AResetForgetsTheScenesTheActiveNameAndAPendingLoad)
{
    int builds = 0;
    SceneManager::Register("Level", [&builds] {
        ++builds;
        GameObject::Create("Built");
    });
    SceneManager::LoadScene("Level");
    driver.Step();
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Level");

    // Requested but not stepped, so the load is still waiting when the reset comes. Had it
    // survived, the step after the reset would raise builds to 2.
    SceneManager::LoadScene("Level");
    World::Reset();
    EXPECT_FALSE(SceneManager::IsRegistered("Level"));
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Untitled");
    driver.Step();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(GameObject::Find("Built"), nullptr);

    // Scenes registered after the reset load as before it.
    SceneManager::Register("Level", [&builds] { ++builds; });
    SceneManager::LoadScene("Level");
    driver.Step();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level");
}
