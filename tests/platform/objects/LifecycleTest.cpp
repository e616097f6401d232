/*
 * Checks when component hooks run, when destroyed objects really go, and how scenes, templates and
 * the object tree affect both. A Probe writes its hooks to the shared calls list, and the tests
 * compare that list before and after driver.Step, which runs one frame. This separates what
 * happens inside a call such as SetActive from what waits for the frame, such as Start, Update,
 * scene loads and the freeing of destroyed objects. Tests clear the list midway to look at one
 * phase alone.
 */
#include <string>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/scenes/Template.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Shared by all probes, so one list shows the order across components. It outlives each test, so
// the fixture's constructor empties it.
std::vector<std::string> calls;

// Records every hook it gets, as "name.Hook".
class Probe : public Component {
public:
    // Read when a hook runs, so a new label changes later entries only. Hooks that run before it
    // is set are logged as "probe".
    std::string label = "probe";
    // These callbacks let a test act from inside a hook. An empty one must be skipped, because
    // calling an empty std::function throws.
    std::function<void(Probe&)> onAwake;
    std::function<void(Probe&)> onUpdate;
    int updates = 0;

protected:
    void Awake() override
    {
        calls.push_back(label + ".Awake");
        if (onAwake)
            onAwake(*this);
    }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void Update() override
    {
        ++updates;
        // Only the first update is logged, so the expected lists do not grow with the number of
        // frames; updates counts them all.
        if (updates == 1)
            calls.push_back(label + ".Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};

// Logs "add" before the component exists, which shows whether its hooks ran at once or later. On
// an active object at run time Awake and OnEnable run before the label is set and carry "probe";
// in a scene or template build they wait and carry the given label.
Probe* AddProbe(GameObject& object, std::string label)
{
    calls.push_back("add " + label);
    Probe* probe = object.AddComponent<Probe>();
    probe->label = std::move(label);
    return probe;
}

class Lifecycle : public TestSupport::EngineTest {
protected:
    Lifecycle() { calls.clear(); }
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(Lifecycle, HooksRunInOrderOnAnActiveObject)
{
    GameObject* object = GameObject::Create("A");
    Probe* probe = object->AddComponent<Probe>();
    // Added at run time the hooks run inside AddComponent, before the label is set.
    EXPECT_EQ(calls, (Calls{"probe.Awake", "probe.OnEnable"}));
    probe->label = "a";
    calls.clear();

    driver.Step();
    driver.Step();
    EXPECT_EQ(calls, (Calls{"a.Start", "a.Update"}));
    // Two frames give two updates, but one Start and one logged Update.
    EXPECT_EQ(probe->updates, 2);

    calls.clear();
    object->SetActive(false);
    driver.Step();
    EXPECT_EQ(probe->updates, 2);
    // OnEnable runs again inside this call, but Start does not: it runs once in a component's
    // life.
    object->SetActive(true);
    driver.Step();
    EXPECT_EQ(probe->updates, 3);
    Destroy(object);
    // Destroy has run no hook yet; OnDisable and OnDestroy come with the next step.
    EXPECT_EQ(calls, (Calls{"a.OnDisable", "a.OnEnable"}));
    driver.Step();
    EXPECT_EQ(calls, (Calls{"a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, ComponentOnAnInactiveObjectWakesAtFirstActivation)
{
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->transform());
    // The child's own active flag is untouched, yet it is inactive in the hierarchy, so its new
    // probe gets no hooks.
    parent->SetActive(false);
    Probe* probe = child->AddComponent<Probe>();
    probe->label = "c";
    driver.Step();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(calls, (Calls{"c.Awake", "c.OnEnable"}));
    driver.Step();
    EXPECT_EQ(calls, (Calls{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));

    // Destroying a never-activated component runs no destruction hook.
    calls.clear();
    parent->SetActive(false);
    Probe* sleeper = child->AddComponent<Probe>();
    sleeper->label = "s";
    Destroy(parent);
    driver.Step();
    // c was disabled when its parent was deactivated, so destruction adds OnDestroy without a
    // second OnDisable. s never woke and logs nothing.
    EXPECT_EQ(calls, (Calls{"c.OnDisable", "c.OnDestroy"}));
}

TEST_F(Lifecycle, DisabledComponentWakesButIsNotEnabledOrStarted)
{
    GameObject* object = GameObject::Create("A");
    // Deactivating first holds Awake back, so the probe can be disabled before any hook runs.
    object->SetActive(false);
    Probe* probe = object->AddComponent<Probe>();
    probe->label = "p";
    probe->SetEnabled(false);
    object->SetActive(true);
    driver.Step();
    EXPECT_EQ(calls, (Calls{"p.Awake"}));
    probe->SetEnabled(true);
    driver.Step();
    EXPECT_EQ(calls, (Calls{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
}

TEST_F(Lifecycle, AwakeThatDeactivatesItsObjectSkipsEnable)
{
    // Dialogs hide themselves this way as their scene loads.
    SceneManager::Register("Menu", [] {
        GameObject* dialog = GameObject::Create("Dialog");
        Probe* probe = AddProbe(*dialog, "dialog");
        // The object goes inactive during its first Awake, so this probe gets no OnEnable and the
        // second probe on the same object does not even wake.
        probe->onAwake = [](Probe& self) { self.gameObject().SetActive(false); };
        AddProbe(*dialog, "second");
    });
    // This only requests the load; the builder runs in the next step.
    SceneManager::LoadScene("Menu");
    driver.Step();
    // Inside a scene build, hooks wait until every object exists and the builder set its fields.
    EXPECT_EQ(calls, (Calls{"add dialog", "add second", "dialog.Awake"}));
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr); // inactive objects are not found
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndHandlesReadNullAfterIt)
{
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->transform());
    Probe* probe = AddProbe(*child, "child");
    Handle<GameObject> parentHandle(parent);
    Handle<GameObject> childHandle(child);
    Handle<Probe> probeHandle(probe);

    bool destroyedDuringUpdate = false;
    // The probe asks for the destruction of its own parent while its Update is running. Both
    // objects must stay valid until the callback returns, since the second request still reads
    // them through self.
    probe->onUpdate = [&](Probe& self) {
        if (!destroyedDuringUpdate) {
            destroyedDuringUpdate = true;
            Destroy(self.gameObject().ParentObject());
            Destroy(self.gameObject().ParentObject()); // a second request changes nothing
        }
    };
    driver.Step();
    EXPECT_TRUE(destroyedDuringUpdate);
    EXPECT_EQ(parentHandle, nullptr);
    EXPECT_EQ(childHandle, nullptr);
    EXPECT_EQ(probeHandle, nullptr);

    // Stale handles stay null even when new objects reuse the freed slots.
    for (int i = 0; i < 10; ++i)
        GameObject::Create("New");
    EXPECT_EQ(parentHandle, nullptr);
    EXPECT_EQ(probeHandle.Get(), nullptr);
}

TEST_F(Lifecycle, ChildrenAreStillCountedUntilTheFrameEnds)
{
    GameObject* parent = GameObject::Create("Parent");
    for (int i = 0; i < 3; ++i)
        GameObject::Create("Child", parent->transform());
    // The loop walks a copy, so it does not depend on the parent's list staying unchanged while
    // children are destroyed.
    for (GameObject* child : std::vector<GameObject*>(parent->Children()))
        Destroy(child);
    EXPECT_EQ(parent->transform().ChildCount(), 3u);
    driver.Step();
    EXPECT_EQ(parent->transform().ChildCount(), 0u);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject)
{
    GameObject* object = GameObject::Create("A");
    Probe* probe = AddProbe(*object, "p");
    Handle<Probe> handle(probe);
    Destroy(probe);
    // Lookup hides the component as soon as its destruction is requested, although it is freed
    // only in the next step.
    EXPECT_EQ(object->GetComponent<Probe>(), nullptr);
    driver.Step();
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(GameObject::Find("A"), object);
    EXPECT_EQ(calls.back(), "p.OnDestroy");
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn)
{
    GameObject* object = GameObject::Create("Thrower");
    Probe* failing = AddProbe(*object, "failing");
    failing->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    Probe* healthy = AddProbe(*object, "healthy");
    driver.Steps(3);
    EXPECT_EQ(healthy->updates, 3);
    // The failing probe is not switched off: it throws in each of the 3 frames and logs one line
    // each time, while the probe added after it on the same object still updates.
    EXPECT_EQ(log.Count("Exception in Probe.Update on 'Thrower': boom"), 3u);
}

TEST_F(Lifecycle, FindReturnsTheFirstActiveComponentInCreationOrder)
{
    GameObject* hidden = GameObject::Create("Hidden");
    AddProbe(*hidden, "hidden");
    hidden->SetActive(false);
    GameObject* first = GameObject::Create("First");
    Probe* firstProbe = AddProbe(*first, "first");
    GameObject* second = GameObject::Create("Second");
    AddProbe(*second, "second");
    EXPECT_EQ(FindObjectOfType<Probe>(), firstProbe);
    Destroy(first);
    EXPECT_NE(FindObjectOfType<Probe>(), firstProbe); // being destroyed: not found any more
    // Hidden is inactive and First is awaiting destruction, so only the probe on Second is left.
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
}

TEST_F(Lifecycle, SceneLoadReplacesTheSceneAtTheNextFrameAndKeepsSurvivors)
{
    SceneManager::Register("First", [] {
        AddProbe(*GameObject::Create("Local"), "local");
        GameObject* service = GameObject::Create("Service");
        AddProbe(*service, "service");
        DontDestroyOnLoad(service);
    });
    SceneManager::Register("Second", [] { AddProbe(*GameObject::Create("Fresh"), "fresh"); });
    SceneManager::LoadScene("First");
    driver.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    Handle<GameObject> local(GameObject::Find("Local"));
    Handle<GameObject> service(GameObject::Find("Service"));
    EXPECT_EQ(service->SceneName(), "DontDestroyOnLoad");
    EXPECT_EQ(local->SceneName(), "First");

    calls.clear();
    SceneManager::LoadScene("Second");
    EXPECT_TRUE(local); // not before the frame boundary
    driver.Step();
    EXPECT_EQ(local, nullptr);
    EXPECT_TRUE(service);
    EXPECT_NE(GameObject::Find("Fresh"), nullptr);
    // The old scene is torn down before the new one is built, and the builder finishes before
    // Awake. Start and Update follow in the same frame. The surviving service adds no entry
    // because its one logged Update came before the list was cleared.
    EXPECT_EQ(calls, (Calls{"local.OnDisable", "local.OnDestroy", "add fresh", "fresh.Awake", "fresh.OnEnable",
                            "fresh.Start", "fresh.Update"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");

    SceneManager::LoadScene("Missing");
    // An unknown name is refused at the call, so no load is left waiting and the active scene
    // stays.
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_TRUE(log.Contains("Scene 'Missing' couldn't be loaded: no scene of that name is registered"));
}

TEST_F(Lifecycle, TemplatesBuildFreshTreesKeepingLocalOrWorldPlacement)
{
    auto card = MakeTemplate("Card", [](GameObject& root) {
        root.transform().SetLocalPosition({10, 0, 0});
        GameObject::Create("Title", root.transform());
        AddProbe(root, "card");
    });
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetLocalPosition({100, 50, 0});
    holder->transform().SetLocalScale({2, 2, 1});

    calls.clear();
    GameObject* local = card->Instantiate(&holder->transform(), false);
    // The hooks carry the label "card", so they ran after the builder had finished, but still
    // inside Instantiate.
    EXPECT_EQ(calls, (Calls{"add card", "card.Awake", "card.OnEnable"}));
    EXPECT_EQ(local->Name(), "Card");
    EXPECT_EQ(local->transform().LocalPosition(), Vector3(10, 0, 0));
    // The local position goes through the holder's scale and then its offset: 100 + 2 * 10 = 120
    // and 50 + 2 * 0 = 50.
    EXPECT_EQ(local->transform().Position(), Vector3(120, 50, 0));
    EXPECT_EQ(local->transform().ChildCount(), 1u);

    GameObject* world = card->Instantiate(&holder->transform(), true);
    EXPECT_EQ(world->transform().Position(), Vector3(10, 0, 0));
    // With true the world position from the template is kept and the local one is worked back from
    // it: (10 - 100) / 2 = -45 and (0 - 50) / 2 = -25.
    EXPECT_EQ(world->transform().LocalPosition(), Vector3(-45, -25, 0));
    EXPECT_EQ(world->transform().GetSiblingIndex(), 1u);
    EXPECT_NE(local->transform().GetChild(0), world->transform().GetChild(0));
}

TEST_F(Lifecycle, SiblingOrderAndReparenting)
{
    GameObject* panel = GameObject::Create("Panel");
    GameObject* a = GameObject::Create("A", panel->transform());
    GameObject* b = GameObject::Create("B", panel->transform());
    GameObject* c = GameObject::Create("C", panel->transform());
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(panel->Children(), (std::vector<GameObject*>{c, a, b}));
    c->transform().SetAsLastSibling();
    EXPECT_EQ(panel->Children(), (std::vector<GameObject*>{a, b, c}));
    // Setting the parent it already has still moves the child to the end.
    a->transform().SetParent(&panel->transform());
    EXPECT_EQ(panel->Children(), (std::vector<GameObject*>{b, c, a}));
    EXPECT_EQ(a->transform().GetSiblingIndex(), 2u);

    // b is a child of panel, so this would close a loop in the tree. It is refused with a log line
    // and panel stays a root.
    panel->transform().SetParent(&b->transform());
    EXPECT_TRUE(log.Contains("Cannot place 'Panel' under itself or one of its children"));
    EXPECT_EQ(panel->ParentObject(), nullptr);

    // Moving under an inactive parent deactivates in the hierarchy.
    GameObject* pool = GameObject::Create("Pool");
    pool->SetActive(false);
    Probe* probe = AddProbe(*a, "a");
    calls.clear();
    a->transform().SetParent(&pool->transform(), false);
    EXPECT_FALSE(probe->IsActiveAndEnabled());
    // OnDisable runs inside SetParent, without a frame step.
    EXPECT_EQ(calls, (Calls{"a.OnDisable"}));
}
