/*
 * Runs the life of scene objects from creation to freeing, one frame at a time, on a single
 * process-wide state. NewObject puts an object in the owning list; RefreshComponent compares what
 * a component should be with what it was last told, calls the hooks for the difference, queues its
 * Start and gives it an update slot. Frame works those queues off in a fixed order, and
 * destruction waits in its own queue until late in the frame. Hooks can re-enter this code, so
 * loops work on moved-out lists, handles or a fixed count, and flags are set before the hook they
 * guard.
 */
#include "platform/objects/World.h"

#include <algorithm>
#include <exception>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/ProcessState.h"
#include "platform/time/Time.h"

namespace Engine {
namespace {

// Marks a component without a place in the update list; as the largest size_t it can't be a real
// index.
constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

struct FrameCallback {
    FrameStage stage;
    std::function<void()> callback;
};

// Held by shared pointer so that a connection kept past the end of the process's statics finds nothing.
struct FrameCallbacks final : ConnectionTarget {
    std::map<std::uint64_t, FrameCallback> entries; // adding order
    std::uint64_t nextId = 1;

    void Disconnect(std::uint64_t id) override { entries.erase(id); }
    bool Holds(std::uint64_t id) const override { return entries.contains(id); }
};

// The objects list is the owner. Roots and updates are plain pointers that must be taken out
// before their target is freed, while the queues hold handles, which read as null once the target
// is gone.
struct WorldState {
    std::vector<std::unique_ptr<GameObject>> objects; // creation order
    std::vector<GameObject*> roots;                   // root sibling order
    std::vector<Component*> updates;                  // null where a component left
    // Must equal the number of nulls in updates, since RunUpdates decides from it when to close
    // the gaps.
    std::size_t updateHoles = 0;
    std::vector<Handle<Component>> starts;
    std::vector<Handle<Object>> destroyQueue;
    int constructionDepth = 0;
    std::vector<Handle<Component>> waitingConstruction;
    std::shared_ptr<FrameCallbacks> callbacks = std::make_shared<FrameCallbacks>();
    // Scene 1 exists from the start, so fresh ids begin at 2; Reset restores the same pair.
    std::uint32_t activeScene = 1;
    std::uint32_t nextScene = 2;
    std::unordered_map<std::uint32_t, std::string> sceneNames{{1, "Untitled"}};
    World::SceneHooks sceneHooks;
};

// Built on first use, so it can be reached whatever the order of static initialization.
WorldState& State()
{
    static WorldState state;
    return state;
}

// The objects go first, while every other holder they may use still exists; a fresh process has no
// frame callbacks either (a holder's connection then reads as disconnected, and the holder adds its
// callback again on its next use; ids are never reused, so an old connection removes nothing new).
const ProcessState::Registration objects{"World", ProcessState::Scope::Objects, [] { World::Reset(); }};
const ProcessState::Registration frameCallbacks{"World frame callbacks", [] { State().callbacks->entries.clear(); }};

// Depth first, each parent ahead of its children, so both refresh and destruction hooks go from
// the top of a tree down.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out)
{
    out.push_back(&root);
    for (GameObject* child : root.Children())
        CollectSubtree(*child, out);
}

bool IsLifecycleComponent(const Component& component) { return dynamic_cast<const Transform*>(&component) == nullptr; }

} // namespace

namespace detail {
// The live list, not a copy: creating or destroying objects while walking it invalidates the walk.
const std::vector<std::unique_ptr<GameObject>>& AllObjects() { return State().objects; }
} // namespace detail

Event<>& World::Resetting()
{
    static Event<> resetting;
    static const ProcessState::Registration registration{"World::Resetting", [] { resetting.DisconnectAll(); }};
    return resetting;
}

// A throwing hook is logged and goes no further, so the other components and the rest of the frame
// still run. Callers set their flags beforehand, so a failed Awake or Start counts as done and is
// not retried.
void World::CallHook(Component& component, const char* hookName, void (Component::*hook)())
{
    try {
        (component.*hook)();
    } catch (const std::exception& error) {
        Log::Error("Exception in " + TypeName(typeid(component)) + "." + hookName + " on '" + component.Name() +
                   "': " + error.what());
    } catch (...) {
        Log::Error("Exception in " + TypeName(typeid(component)) + "." + hookName + " on '" + component.Name() +
                   "'");
    }
}

World::ConstructionScope::ConstructionScope() { ++State().constructionDepth; }

World::ConstructionScope::~ConstructionScope()
{
    auto& state = State();
    // An inner scope closing (depth 2 to 1) leaves the waiting list to the outermost one.
    if (--state.constructionDepth > 0)
        return;
    // Hooks may add components of their own; those are handled at once since the scope is closed.
    auto waiting = std::move(state.waitingConstruction);
    state.waitingConstruction.clear();
    for (auto& handle : waiting)
        if (Component* component = handle.Get())
            RefreshComponent(*component);
}

// The new object is the last root of the active scene, and its transform is the first entry of its
// components. The returned pointer stays valid while the list grows, because only the owning
// pointers move.
GameObject* World::NewObject(std::string name)
{
    auto& state = State();
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject* created = object.get();
    created->scene = state.activeScene;
    auto transform = std::make_unique<Transform>();
    transform->owner = created;
    created->transformComponent = transform.get();
    created->components.push_back(std::move(transform));
    state.objects.push_back(std::move(object));
    state.roots.push_back(created);
    return created;
}

// Brings one component in line with its enabled flag and its object's activity. It acts only on a
// difference from enabledState, which records the last state the hooks were told, so repeated
// calls are harmless.
void World::RefreshComponent(Component& component)
{
    auto& state = State();
    if (!IsLifecycleComponent(component))
        return;
    if (state.constructionDepth > 0) {
        state.waitingConstruction.emplace_back(&component);
        return;
    }
    // A hook may end up freeing the component, so it is checked through this handle before it is
    // touched again.
    Handle<Component> alive(&component);
    GameObject& object = component.gameObject();
    auto isActive = [&] { return !component.destroyHooksRun && !object.destroyHooksRun && object.ActiveInHierarchy(); };

    if (!isActive()) {
        if (component.enabledState) {
            component.enabledState = false;
            RemoveFromUpdates(component);
            CallHook(component, "OnDisable", &Component::OnDisable);
        }
        // Routines end when the object goes inactive. Disabling only the component takes the last
        // branch below, which leaves them running.
        if (alive && component.RoutineCount() > 0 && !object.ActiveInHierarchy())
            component.StopAllRoutines();
        return;
    }
    if (!component.awoken) {
        component.awoken = true;
        CallHook(component, "Awake", &Component::Awake);
        // Awake may have deactivated or destroyed the object; OnEnable must not follow then.
        if (!alive || !isActive())
            return;
    }
    if (component.enabled && !component.enabledState) {
        component.enabledState = true;
        component.updateSlot = state.updates.size();
        state.updates.push_back(&component);
        // A component disabled and enabled again before its Start still has its old queue entry,
        // and startQueued prevents a second one.
        if (!component.started && !component.startQueued) {
            component.startQueued = true;
            state.starts.emplace_back(&component);
        }
        CallHook(component, "OnEnable", &Component::OnEnable);
    } else if (!component.enabled && component.enabledState) {
        component.enabledState = false;
        RemoveFromUpdates(component);
        CallHook(component, "OnDisable", &Component::OnDisable);
    }
}

// Collects handles for the whole subtree before the first hook runs, since hooks may reorder or
// remove the children and components being walked.
void World::RefreshSubtree(GameObject& root)
{
    std::vector<GameObject*> objects;
    CollectSubtree(root, objects);
    std::vector<Handle<Component>> components;
    for (GameObject* object : objects)
        for (const auto& component : object->components)
            if (IsLifecycleComponent(*component))
                components.emplace_back(component.get());
    for (auto& handle : components)
        if (Component* component = handle.Get())
            RefreshComponent(*component);
}

// Leaves a null in the slot instead of erasing it, because RunUpdates may be walking the list by
// index and the other components remember their slots.
void World::RemoveFromUpdates(Component& component)
{
    auto& state = State();
    if (component.updateSlot == NoSlot)
        return;
    state.updates[component.updateSlot] = nullptr;
    component.updateSlot = NoSlot;
    ++state.updateHoles;
}

void World::RunStarts()
{
    auto& state = State();
    // Components enabled by a Start also start in this frame; the bound stops a pathological chain.
    for (int round = 0; round < 64 && !state.starts.empty(); ++round) {
        // Taking the list out lets hooks append to an empty one: if A's Start enables B, B is
        // queued there and starts in the second round. Anything left after the last round waits
        // for the next frame.
        auto starts = std::move(state.starts);
        state.starts.clear();
        for (auto& handle : starts) {
            Component* component = handle.Get();
            if (!component)
                continue;
            // Cleared even when Start is skipped, so a component that is disabled now gets queued
            // again when it is next enabled.
            component->startQueued = false;
            if (component->enabledState && !component->started && !component->destroyHooksRun) {
                component->started = true;
                CallHook(*component, "Start", &Component::Start);
            }
        }
    }
}

void World::RunUpdates()
{
    auto& state = State();
    // Components enabled during this pass land beyond the count and wait for the next frame, even
    // if they have started before.
    const std::size_t count = state.updates.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = state.updates[i];
        if (component && component->started)
            CallHook(*component, "Update", &Component::Update);
    }
    // Closes the gaps once at least a quarter of the slots are empty: with 100 slots, 25 holes
    // trigger it and 24 don't. This happens after the walk, since it changes the slot numbers.
    // Order is kept, and writing never overtakes reading.
    if (state.updateHoles > 0 && state.updateHoles * 4 >= state.updates.size()) {
        std::size_t next = 0;
        for (Component* component : state.updates)
            if (component) {
                component->updateSlot = next;
                state.updates[next++] = component;
            }
        state.updates.resize(next);
        state.updateHoles = 0;
    }
}

// The flag keeps an object from being queued twice; the object stays fully usable until
// ProcessDestroyQueue runs.
void World::QueueDestroy(GameObject& object)
{
    if (object.pendingDestroy)
        return;
    object.pendingDestroy = true;
    State().destroyQueue.emplace_back(static_cast<Object*>(&object));
}

void World::QueueDestroy(Component& component)
{
    if (!IsLifecycleComponent(component)) {
        Log::Error("A transform cannot be destroyed on its own; destroy the object '" + component.Name() + "'");
        return;
    }
    if (component.pendingDestroy)
        return;
    component.pendingDestroy = true;
    State().destroyQueue.emplace_back(static_cast<Object*>(&component));
}

// Setting destroyHooksRun first makes this run once and makes RefreshComponent treat the component
// as inactive, so its own hooks can't enable it again.
void World::RunDestroyHooks(Component& component)
{
    if (component.destroyHooksRun || !IsLifecycleComponent(component))
        return;
    component.destroyHooksRun = true;
    if (component.enabledState) {
        component.enabledState = false;
        RemoveFromUpdates(component);
        CallHook(component, "OnDisable", &Component::OnDisable);
    }
    if (component.RoutineCount() > 0)
        component.StopAllRoutines();
    // A component that was never active had no Awake and therefore gets no OnDestroy.
    if (component.awoken)
        CallHook(component, "OnDestroy", &Component::OnDestroy);
}

// Works in three steps: mark the subtrees, run their hooks, then unlink and free whatever is still
// there. Marking comes first so that nothing in the batch can be activated by a hook.
void World::DestroyNow(const std::vector<GameObject*>& requested)
{
    auto& state = State();
    std::vector<Handle<GameObject>> dying;
    std::vector<GameObject*> roots;
    for (GameObject* root : requested) {
        // Drops repeats and objects already covered: if a parent is listed before its child, the
        // child is marked by then and skipped.
        if (!root || root->destroyHooksRun)
            continue;
        roots.push_back(root);
        std::vector<GameObject*> subtree;
        CollectSubtree(*root, subtree);
        for (GameObject* object : subtree)
            if (!object->destroyHooksRun) {
                object->destroyHooksRun = true;
                dying.emplace_back(object);
            }
    }
    if (dying.empty())
        return;

    // Every hook of the whole batch runs before anything is freed, so hooks may still look at each other.
    for (auto& handle : dying) {
        GameObject* object = handle.Get();
        if (!object)
            continue;
        std::vector<Handle<Component>> components;
        for (const auto& component : object->components)
            components.emplace_back(component.get());
        for (auto& componentHandle : components) {
            Component* component = componentHandle.Get();
            if (component)
                RunDestroyHooks(*component);
        }
    }

    // Rebuilt from the handles because a hook may already have freed part of the batch. From here
    // on, a pointer in this set is known to be alive.
    std::unordered_set<const GameObject*> freeing;
    for (auto& handle : dying)
        if (GameObject* object = handle.Get()) {
            freeing.insert(object);
            // A slot left behind would make the next RunUpdates call into freed memory.
            for (const auto& component : object->components)
                RemoveFromUpdates(*component);
        }
    for (GameObject* root : roots) {
        if (!freeing.count(root))
            continue;
        // Only a surviving parent needs its child list edited; a parent that is being freed takes
        // its list along.
        if (root->parent && !freeing.count(root->parent)) {
            auto& siblings = root->parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), root), siblings.end());
        }
    }
    state.roots.erase(std::remove_if(state.roots.begin(), state.roots.end(),
                                     [&](GameObject* object) { return freeing.count(object) > 0; }),
                      state.roots.end());
    // Move the dying objects out first: their destructors must not run while the list is being edited.
    std::vector<std::unique_ptr<GameObject>> freed;
    // Stable, so survivors keep their creation order: A, B, C, D with B and C dying becomes A, D
    // followed by B, C.
    auto keep = std::stable_partition(state.objects.begin(), state.objects.end(),
                                      [&](const std::unique_ptr<GameObject>& object) {
                                          return freeing.count(object.get()) == 0;
                                      });
    std::move(keep, state.objects.end(), std::back_inserter(freed));
    state.objects.erase(keep, state.objects.end());
    freed.clear();
}

void World::ProcessDestroyQueue()
{
    auto& state = State();
    // Destructions requested by destruction hooks are carried out in the same frame, one round
    // each, up to the bound; the rest stays queued.
    for (int round = 0; round < 64 && !state.destroyQueue.empty(); ++round) {
        auto batch = std::move(state.destroyQueue);
        state.destroyQueue.clear();
        std::vector<GameObject*> objects;
        std::vector<Handle<Component>> components;
        for (auto& handle : batch) {
            Object* target = handle.Get();
            if (!target)
                continue;
            if (auto* object = dynamic_cast<GameObject*>(target))
                objects.push_back(object);
            else
                components.emplace_back(static_cast<Component*>(target));
        }
        for (auto& handle : components) {
            Component* component = handle.Get();
            if (component)
                RunDestroyHooks(*component);
        }
        // Removal is a second pass, so all the batch's component hooks have run before the first
        // of these components is freed.
        for (auto& handle : components) {
            Component* component = handle.Get();
            if (!component)
                continue;
            RemoveFromUpdates(*component);
            auto& list = component->owner->components;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
            if (it != list.end()) {
                // Keeps the component alive until the list has been edited; its destructor runs at
                // the end of this block.
                auto removed = std::move(*it);
                list.erase(it);
            }
        }
        DestroyNow(objects);
    }
}

ScopedConnection World::AddFrameCallback(FrameStage stage, std::function<void()> callback)
{
    const auto& callbacks = State().callbacks;
    const std::uint64_t id = callbacks->nextId++;
    callbacks->entries.emplace(id, FrameCallback{stage, std::move(callback)});
    return Connection(callbacks, id);
}

void World::RunStage(FrameStage stage)
{
    auto& entries = State().callbacks->entries;
    // Callbacks added while the stage runs are not in this list and wait for its next run; removed
    // ones are caught by the lookup below.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, callback] : entries)
        if (callback.stage == stage)
            ids.push_back(id);
    for (std::uint64_t id : ids) {
        auto it = entries.find(id);
        if (it == entries.end())
            continue;
        auto callback = it->second.callback; // the callback may remove itself
        try {
            callback();
        } catch (const std::exception& error) {
            Log::Error(std::string("Exception in a frame callback: ") + error.what());
        } catch (...) {
            Log::Error("Exception in a frame callback");
        }
    }
}

// The order matters to callers: Start comes before Update, so a newly started component is updated
// in the same frame, and EndOfFrame callbacks run after the queued destructions.
void World::Frame(float frameSeconds, float realSeconds)
{
    Time::detail::BeginFrame(frameSeconds, realSeconds);
    if (const auto& beginFrame = State().sceneHooks.beginFrame)
        beginFrame();
    RunStage(FrameStage::Input);
    RunStarts();
    RunUpdates();
    detail::Routines::ResumeAll();
    RunStage(FrameStage::AfterRoutines);
    RunStage(FrameStage::Animation);
    RunStage(FrameStage::Layout);
    RunStage(FrameStage::Network);
    ProcessDestroyQueue();
    RunStage(FrameStage::EndOfFrame);
}

// Frame callbacks and the scene hooks are not cleared here, so they carry on with the next world.
void World::Reset()
{
    auto& state = State();
    ProcessState::ResetWorld();
    Resetting().Raise();
    std::vector<GameObject*> roots = state.roots;
    DestroyNow(roots);
    // Destruction hooks may have started tweens or other work on the objects just freed: clear again.
    ProcessState::ResetWorld();
    Resetting().Raise();
    detail::Routines::Clear();
    // The objects under the roots are freed by now; this drops what is left, such as objects
    // created by a destruction hook.
    state.objects.clear();
    state.roots.clear();
    state.updates.clear();
    state.updateHoles = 0;
    state.starts.clear();
    state.destroyQueue.clear();
    state.waitingConstruction.clear();
    state.constructionDepth = 0;
    state.activeScene = 1;
    state.nextScene = 2;
    state.sceneNames = {{1, "Untitled"}};
    if (state.sceneHooks.reset)
        state.sceneHooks.reset();
    Time::detail::Reset();
}

void World::SetSceneHooks(SceneHooks hooks) { State().sceneHooks = std::move(hooks); }

std::vector<GameObject*>& World::Roots() { return State().roots; }
std::uint32_t World::ActiveSceneId() { return State().activeScene; }

// An id of 0 asks for a fresh one, 2 for the first such call; any other id is made active under
// the given name, replacing an earlier one.
void World::SetActiveScene(std::uint32_t id, std::string name)
{
    auto& state = State();
    if (id == 0)
        id = state.nextScene++;
    state.activeScene = id;
    state.sceneNames[id] = std::move(name);
}

// Returns a reference in both cases, so an unknown id gets a lasting empty string, not a
// temporary.
const std::string& World::SceneNameOf(std::uint32_t id)
{
    static const std::string unknown;
    auto& names = State().sceneNames;
    auto it = names.find(id);
    return it == names.end() ? unknown : it->second;
}

} // namespace Engine
