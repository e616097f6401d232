#pragma once
// One state of a StateMachine: a configuration asset (a ScriptableObject) of which the machine makes
// and owns a copy. A subclass sets its StateID in init and overrides the hooks it needs:
//
//   enum class GuardState { Patrol, Chase };
//   std::string ToString(GuardState state);           // the identifier's text, found by lookup
//
//   class Patrol : public CORE::FSM::State<Guard, GuardState> {
//       std::unique_ptr<Engine::ScriptableObject> Clone() const override { return std::make_unique<Patrol>(*this); }
//       void init() override { SetStateID(GuardState::Patrol); }
//       void FrameUpdate() override { if (parent()->SeesPlayer()) fsm()->ChangeState(GuardState::Chase); }
//   };
//
// The state's routines run on its owner component, so they live and die with the owner.

#include <cassert>
#include <functional>
#include <string>
#include <string_view>

#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/base/Object.h"
#include "platform/objects/ScriptableObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/routines/Routine.h"

namespace CORE::FSM {

template <class TClassType, class TEnumState> class StateMachine;

template <class TClassType, class TEnumState> class State : public Engine::ScriptableObject {
public:
    TEnumState StateID() const { return stateID; }

    virtual void Enter() {}
    virtual void FrameUpdate() {}
    virtual void PhysicsUpdate() {}
    virtual void Exit() {}
    virtual void TriggerEnter(const Engine::Collider&) {}
    virtual void TriggerStay(const Engine::Collider&) {}
    virtual void TriggerExit(const Engine::Collider&) {}
    virtual void CollisionEnter(const Engine::Collision&) {}
    virtual void CollisionStay(const Engine::Collision&) {}
    virtual void CollisionExit(const Engine::Collision&) {}

    // The owner's object and transform; the owner must still exist.
    Engine::GameObject& gameObject() const { return Owner().gameObject(); }
    Engine::Transform& transform() const { return Owner().transform(); }

    // Routines run on the owner component. A named routine can be stopped by its name. Once the owner
    // is gone nothing starts and an empty handle comes back.
    Engine::RoutineHandle StartRoutine(Engine::Routine routine) { return StartRoutine({}, std::move(routine)); }
    Engine::RoutineHandle StartRoutine(std::string name, Engine::Routine routine)
    {
        TClassType* owner = parent();
        return owner ? owner->StartRoutine(std::move(routine), std::move(name)) : Engine::RoutineHandle{};
    }
    template <class Arg>
    Engine::RoutineHandle StartRoutine(std::string name, const std::function<Engine::Routine(Arg)>& operation, Arg arg)
    {
        TClassType* owner = parent();
        return owner ? owner->StartRoutine(operation(std::move(arg)), std::move(name)) : Engine::RoutineHandle{};
    }
    void StopRoutine(std::string_view name)
    {
        if (TClassType* owner = parent())
            owner->StopRoutine(name);
    }
    void StopRoutine(const Engine::RoutineHandle& routine)
    {
        if (TClassType* owner = parent())
            owner->StopRoutine(routine);
    }
    void StopAllRoutines()
    {
        if (TClassType* owner = parent())
            owner->StopAllRoutines();
    }

protected:
    State() = default;
    State(const State&) = default;
    State& operator=(const State&) = default;

    // Called once the copy is attached to its machine; sets StateID.
    virtual void init() = 0;

    // The owner component, or nullptr once it is destroyed.
    TClassType* parent() const { return parentHandle.Get(); }
    StateMachine<TClassType, TEnumState>* fsm() const { return machine; }
    void SetStateID(TEnumState id) { stateID = id; }

private:
    friend class StateMachine<TClassType, TEnumState>;

    void Initialize(StateMachine<TClassType, TEnumState>& newMachine, TClassType& owner)
    {
        parentHandle = &owner;
        machine = &newMachine;
        init();
    }
    TClassType& Owner() const
    {
        TClassType* owner = parent();
        assert(owner && "a state's owner component was destroyed; the state outlived it");
        return *owner;
    }

    Engine::Handle<TClassType> parentHandle;
    StateMachine<TClassType, TEnumState>* machine = nullptr;
    TEnumState stateID{};
};

} // namespace CORE::FSM
