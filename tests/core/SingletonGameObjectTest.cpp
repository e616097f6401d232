/*
 * Checks how singleton components are found, created, replaced and destroyed. Instance returns the
 * registered component, else an active one in the scene, else creates an object for it; a
 * component that wakes up while another is registered destroys its own object. The plain kind ends
 * with its scene, the multi-scene kind lives on. Destruction takes effect in a driver step, so the
 * tests step before they look.
 */
#include "core/MultiSceneSingletonGameObject.h"
#include "core/SingletonGameObject.h"

#include <gtest/gtest.h>

#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/objects/World.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class Counter : public CORE::SingletonGameObject<Counter> {
public:
    int awakened = 0;
    bool registeredAtAwake = false;

protected:
    // The base must run first: it registers the component or rejects it as a duplicate, and the
    // flag records that outcome.
    void Awake() override
    {
        SingletonGameObject::Awake();
        ++awakened;
        registeredAtAwake = IsRegisteredInstance();
    }
};

class Service : public CORE::MultiSceneSingletonGameObject<Service> {};

class Singletons : public TestSupport::EngineTest {};

} // namespace

TEST_F(Singletons, InstanceCreatesOneNamedAfterTheClass)
{
    Counter& counter = Counter::Instance();
    EXPECT_EQ(counter.gameObject().Name(), "Counter");
    EXPECT_EQ(counter.awakened, 1);
    EXPECT_TRUE(counter.registeredAtAwake);
    EXPECT_EQ(&Counter::Instance(), &counter);
    EXPECT_EQ(FindObjectsOfType<Counter>().size(), 1u);
}

TEST_F(Singletons, InstanceFindsAnActiveOneInTheScene)
{
    // Inside a construction scope no creation hook has registered anything yet, so Instance searches.
    World::ConstructionScope scope;
    auto* inactive = GameObject::Create("Inactive");
    inactive->SetActive(false);
    // The search must pass over this one although it was made first. The count of 1 below also
    // leaves it out, as its object is inactive.
    inactive->AddComponent<Counter>();
    Counter* placed = GameObject::Create("Placed")->AddComponent<Counter>();
    EXPECT_EQ(&Counter::Instance(), placed);
    EXPECT_EQ(FindObjectsOfType<Counter>().size(), 1u) << "nothing new was created";
}

TEST_F(Singletons, ASecondInstanceDestroysItsWholeObject)
{
    Counter* first = GameObject::Create("First")->AddComponent<Counter>();
    GameObject* second = GameObject::Create("Second");
    // A handle turns null once its object is destroyed, where a plain pointer would be left
    // dangling.
    Handle<GameObject> secondHandle(second);
    Handle<Counter> secondCounter(second->AddComponent<Counter>());
    // Outside a construction scope Awake has already run here, found the first instance and left
    // this one unregistered.
    EXPECT_FALSE(secondCounter->registeredAtAwake);
    EXPECT_EQ(&Counter::Instance(), first);
    driver.Step();
    EXPECT_EQ(secondHandle, nullptr);
    EXPECT_EQ(&Counter::Instance(), first);
}

TEST_F(Singletons, ADestroyedInstanceCountsAsAbsent)
{
    Handle<Counter> first(&Counter::Instance());
    Destroy(&first->gameObject());
    driver.Step();
    ASSERT_EQ(first, nullptr);
    // The old registration must not be handed out again, so a new object is made and registered.
    Counter& next = Counter::Instance();
    EXPECT_EQ(next.gameObject().Name(), "Counter");
    EXPECT_TRUE(next.registeredAtAwake);
}

TEST_F(Singletons, InstanceAskedForBeforeADeferredCreationHookKeepsThatComponent)
{
    Counter* found = nullptr;
    {
        World::ConstructionScope scope;
        GameObject::Create("Built")->AddComponent<Counter>();
        found = &Counter::Instance(); // registered before its Awake has run
    }
    Handle<Counter> handle(found);
    driver.Step();
    // Awake runs when the scope closes and finds a registered instance, which is the component
    // itself. It must compare the two and not just see that one exists.
    ASSERT_NE(handle, nullptr) << "it must not take itself for a duplicate";
    EXPECT_EQ(found->awakened, 1);
    EXPECT_EQ(&Counter::Instance(), found);
}

TEST_F(Singletons, MultiSceneInstanceSurvivesSceneChangesAndItsCopiesDestroyThemselves)
{
    SceneManager::Register("A", [] { GameObject::Create("Service A")->AddComponent<Service>(); });
    SceneManager::Register("B", [] { GameObject::Create("Service B")->AddComponent<Service>(); });
    SceneManager::LoadScene("A");
    driver.Step();
    Handle<Service> first(&Service::Instance());
    EXPECT_EQ(first->gameObject().Name(), "Service A");
    EXPECT_TRUE(first->gameObject().SurvivesSceneLoads());

    // Scene B builds its own Service while the one from A is still alive; the newcomer goes,
    // together with its object.
    SceneManager::LoadScene("B");
    driver.Steps(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&Service::Instance(), first.Get());
    EXPECT_EQ(FindObjectsOfType<Service>().size(), 1u);
    EXPECT_EQ(GameObject::Find("Service B"), nullptr);
}

TEST_F(Singletons, PlainInstanceIsRecreatedInTheNextScene)
{
    SceneManager::Register("A", [] {});
    SceneManager::Register("B", [] {});
    SceneManager::LoadScene("A");
    driver.Step();
    Handle<Counter> first(&Counter::Instance());
    SceneManager::LoadScene("B");
    driver.Step();
    // The plain instance went with scene A, so the next call creates one that belongs to B.
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(Counter::Instance().gameObject().SceneName(), "B");
}
