#pragma once
// A component lives on one scene object and is driven by the engine through its hooks:
//   Awake      when it is added to an active object, or when its object first becomes active
//   OnEnable   each time it becomes enabled and active in the hierarchy (right after Awake the first time)
//   Start      once, before its first Update
//   Update     every frame while enabled and active
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  when it (or its object) is destroyed, if Awake ran
// An exception thrown by a hook is logged with the component's and object's names; the frame goes on.

#include <string>
#include <string_view>

#include "platform/routines/Routine.h"
#include "platform/routines/RoutineOwner.h"

namespace Engine {

class GameObject;
class Transform;
struct ILayoutElement;
class World;

class Component : public RoutineOwner {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    // The sizes this component gives layouts, or nullptr; saves layouts a cross-cast per component.
    virtual const ILayoutElement* AsLayoutElement() const { return nullptr; }

    // Runs the routine at once up to its first wait. On an inactive object nothing starts (logged).
    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    void StopRoutine(const RoutineHandle& routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;

    GameObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool enabledState = false; // OnEnable ran and OnDisable has not since
    bool started = false;
    bool startQueued = false;
    bool pendingDestroy = false;
    bool destroyHooksRun = false;
    std::size_t updateSlot = static_cast<std::size_t>(-1);

    bool AcceptsRoutines() const override;
    const std::string& RoutineOwnerName() const override { return Name(); }
};

} // namespace Engine
