/*
 * Checks how DifficultyStarSpawner hands out star images through a DifficultyStarPool that it
 * creates as a child object on the first Get. The pool keeps a wrapper for each star it has made
 * and marks it as in or out; Get reuses a parked star before making another, and ReturnAll parks
 * those that are out. The tests look into the pool's own list to see when it grows.
 */
#include "app/scenes/SceneSetup.h"
#include "game/DifficultyStarPool.h"
#include "game/DifficultyStarSpawner.h"
#include "platform/ui/Image.h"
#include "support/UiTest.h"

using namespace Engine;

namespace {

class Pools : public TestSupport::UiTest {
protected:
    Pools()
    {
        star = MakeTemplate("Star", [](GameObject& root) { root.AddComponent<Image>(); });
        spawner = GameObject::Create("Spawners")->AddComponent<DifficultyStarSpawner>();
        SceneSetup::Configure(*spawner, star);
    }
    TemplateRef star;
    DifficultyStarSpawner* spawner = nullptr;
};

} // namespace

TEST_F(Pools, FirstGetMakesThePoolObjectWithItsExactName)
{
    spawner->ReturnAll(); // before any Get: nothing happens
    Image* first = spawner->Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().ActiveInHierarchy());
    Transform* poolObject = spawner->transform().Find("DifficultyButtonPool");
    ASSERT_NE(poolObject, nullptr);
    auto* pool = poolObject->gameObject().GetComponent<DifficultyStarPool>();
    // The list counts stars that are handed out as well as parked ones, so it already holds one
    // entry here.
    EXPECT_EQ(pool->pool.size(), 1u);
    EXPECT_EQ(pool->initialPoolCount, 0);
    driver.Step(); // its first frame makes nothing more
    EXPECT_EQ(pool->pool.size(), 1u);
}

TEST_F(Pools, EveryStarLogsThePoolSizeBeforeThePop)
{
    spawner->Get();
    spawner->Get();
    spawner->Get();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Pool = DifficultyButtonPool  0", "Pool = DifficultyButtonPool  1",
                                                     "Pool = DifficultyButtonPool  2"}));
}

// The third star is parked before the first, which shows that reuse follows the position in the
// list and not the order of return.
TEST_F(Pools, ReturnedObjectsAreReusedLowestIndexFirst)
{
    std::vector<Image*> stars{spawner->Get(), spawner->Get(), spawner->Get()};
    auto* pool = spawner->transform().Find("DifficultyButtonPool")->gameObject().GetComponent<DifficultyStarPool>();
    // Park the first and the third; the next Get hands out the first again.
    pool->Push(*pool->pool[2]);
    pool->Push(*pool->pool[0]);
    EXPECT_FALSE(stars[0]->gameObject().ActiveSelf());
    // Parking also moves the star back under the pool object, besides switching it off.
    EXPECT_EQ(&stars[0]->transform().Parent()->gameObject(), &pool->gameObject());
    EXPECT_EQ(spawner->Get(), stars[0]);
    EXPECT_EQ(spawner->Get(), stars[2]);
    EXPECT_EQ(pool->pool.size(), 3u);
    spawner->ReturnAll();
    for (auto& wrapper : pool->pool)
        EXPECT_TRUE(wrapper->inPool);
    spawner->ReturnAll(); // nothing is out: nothing changes
    EXPECT_EQ(pool->pool.size(), 3u);
}

// A pool added directly keeps its default count and fills itself with ten parked objects, whereas
// the spawner's pool has a count of 0 and grows only on demand.
TEST_F(Pools, APoolPlacedByHandMakesItsInitialObjectsOnItsFirstFrame)
{
    GameObject* object = GameObject::Create("HandPool");
    auto* pool = object->AddComponent<DifficultyStarPool>();
    pool->template_ = star;
    driver.Step();
    ASSERT_EQ(pool->pool.size(), 10u);
    for (auto& wrapper : pool->pool) {
        EXPECT_TRUE(wrapper->inPool);
        EXPECT_FALSE(wrapper->instance->ActiveSelf());
    }
}

// Get returns null before it creates the pool object or logs a line, so callers must check the
// result.
TEST_F(Pools, ASpawnerWithoutATemplateHandsOutNothing)
{
    SceneSetup::Configure(*spawner, nullptr);
    EXPECT_EQ(spawner->Get(), nullptr);
    EXPECT_EQ(spawner->transform().ChildCount(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Pools, AnObjectDestroyedWhileOutIsNeverHandedOutAgain)
{
    Image* star = spawner->Get();
    // The destroyed star's wrapper is marked as parked by ReturnAll, so Get has to check that the
    // object still exists and make a new one otherwise.
    Destroy(&star->gameObject());
    driver.Step();
    spawner->ReturnAll(); // parks the dead wrapper too
    Image* next = spawner->Get();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->gameObject().ActiveInHierarchy());
    auto* pool = spawner->transform().Find("DifficultyButtonPool")->gameObject().GetComponent<DifficultyStarPool>();
    EXPECT_EQ(pool->pool.size(), 2u); // the dead wrapper stays listed
}
