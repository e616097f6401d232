#pragma once
// The engine's frame loop and the state behind scene objects. One frame:
//   1. the clocks advance; a requested scene load takes effect
//   2. Input stage callbacks (the desktop backend's events)
//   3. Start of every component enabled since the last frame, then Update of every started component
//   4. routines resume
//   5. AfterRoutines (tweens), Animation, Layout and Network stage callbacks
//   6. deferred destructions take effect
//   7. EndOfFrame stage callbacks
// Drivers (headless or desktop) call Frame; tests call Reset between cases.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Connection.h"
#include "platform/events/Event.h"

namespace Engine {

class Component;
class GameObject;

enum class FrameStage { Input, AfterRoutines, Animation, Layout, Network, EndOfFrame };

class World {
public:
    static void Frame(float frameSeconds, float realSeconds);

    // Destroys every object (running their disable and destruction hooks), stops every routine,
    // forgets scenes and restarts the clocks. State bound to the objects is registered with ProcessState
    // (World scope) and reset here; Resetting tells the layers above.
    static void Reset();
    static Event<>& Resetting();

    // Scene loading sits above the objects: the scene module registers what it does at the start of
    // every frame (a requested load takes effect) and what a reset clears, once, when first used.
    struct SceneHooks {
        std::function<void()> beginFrame;
        std::function<void()> reset;
    };
    static void SetSceneHooks(SceneHooks hooks);

    // Runs the callback at that stage of every frame for as long as the returned connection is kept;
    // a callback may drop its own connection or another's while its stage runs. A process reset forgets
    // every callback, and their connections then read as disconnected.
    [[nodiscard]] static ScopedConnection AddFrameCallback(FrameStage stage, std::function<void()> callback);

    // While a construction scope is open, added components and activations wait; when the outermost
    // scope closes, every waiting component gets its hooks in the order it was added. Scene builders
    // and template instantiation build whole trees this way, so that creation hooks see the finished
    // tree and the fields the builder set.
    class ConstructionScope {
    public:
        ConstructionScope();
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;
    };

    // The root objects in sibling order (drawing and hierarchy walks start here).
    static std::vector<GameObject*>& Roots();

    // Runs a hook, logging an exception with the component's and object's names.
    static void CallHook(Component& component, const char* hookName, void (Component::*hook)());

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend void DontDestroyOnLoad(GameObject*);

    static GameObject* NewObject(std::string name);
    static void RefreshComponent(Component& component);
    static void RefreshSubtree(GameObject& root);
    static void QueueDestroy(GameObject& object);
    static void QueueDestroy(Component& component);
    static void RunDestroyHooks(Component& component);
    static void DestroyNow(const std::vector<GameObject*>& roots);
    static void ProcessDestroyQueue();
    static void RunStarts();
    static void RunUpdates();
    static void RunStage(FrameStage stage);
    static void RemoveFromUpdates(Component& component);
    static std::uint32_t ActiveSceneId();
    static void SetActiveScene(std::uint32_t id, std::string name);
    static const std::string& SceneNameOf(std::uint32_t id);
};

} // namespace Engine
