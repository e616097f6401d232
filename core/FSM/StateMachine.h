#pragma once
// A finite state machine for a component whose behaviour falls into states. The owner builds it
// from state assets and an initial state and forwards its frame, physics-step and contact callbacks;
// the machine passes each on to the current state, if there is one.
//
//   Guard::Awake()  { fsm.emplace(*this, std::vector<const Engine::ScriptableObject*>{&patrolAsset, &chaseAsset},
//                                 GuardState::Patrol); }
//   Guard::Update() { fsm->FrameUpdate(); }
//
// TEnumState is usable as a map key and has a text form: a function ToString(TEnumState) found by
// argument-dependent lookup. Misuse is never thrown: it is logged as an error or warning and reported
// by a false result where the operation has one. The machine works on copies of the assets, which it
// owns; the assets stay as they were.
//
// The contact records are passed through untouched. The engine has no physics simulation, so they
// arrive only from whoever calls the contact forms (the 2D forms go to the same state operations).

#include <cassert>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/FSM/State.h"
#include "platform/base/Object.h"
#include "platform/objects/ScriptableObject.h"
#include "platform/services/Log.h"

namespace CORE::FSM {

template <class TClassType, class TEnumState> class StateMachine {
public:
    using StateType = State<TClassType, TEnumState>;

    StateMachine(TClassType& owner, const std::vector<const Engine::ScriptableObject*>& states, TEnumState initialState)
        : parent(&owner), statesDictionary(std::in_place)
    {
        for (const Engine::ScriptableObject* asset : states) {
            const auto* stateAsset = dynamic_cast<const StateType*>(asset);
            if (!stateAsset) {
                Engine::Log::Error("State " + (asset ? Engine::FullTypeName(typeid(*asset)) : std::string("null")) +
                                   " is not subclass of " + Engine::FullTypeName(typeid(StateType)));
                continue;
            }
            std::shared_ptr<StateType> copy(static_cast<StateType*>(stateAsset->Clone().release()));
            copy->Initialize(*this, owner);
            AddState(copy, true);
        }
        SetInitialState(initialState);
    }
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // The identifier of the current state; read it only while a state is current.
    TEnumState CurrentState() const
    {
        assert(state && "CurrentState read while no state is current");
        return state ? state->StateID() : TEnumState{};
    }

    void Destroy()
    {
        ClearCurrentState();
        statesDictionary.reset();
        parent = nullptr;
    }

    void SetInitialState(TEnumState enumState)
    {
        if (initialized) {
            Error("SetInitialState(" + Id(enumState) + "): initial state already set.");
            return;
        }
        ChangeState(enumState);
        initialized = true;
    }

    bool AddState(const std::shared_ptr<StateType>& newState, bool overwriteIfExists)
    {
        if (!newState) {
            Error("AddState(" + Engine::TypeName<TEnumState>() + ".null, null, " + Flag(overwriteIfExists) +
                  "): called with null state.");
            return false;
        }
        const TEnumState id = newState->StateID();
        const std::string call = "AddState(" + Id(id) + ", " + Engine::TypeName(typeid(*newState)) + ", " +
                                 Flag(overwriteIfExists) + ")";
        if (!statesDictionary) {
            Error(call + ": statesDictionary is null.");
            return false;
        }
        if (overwriteIfExists) {
            // A replaced current state stays current as an object until the next change.
            (*statesDictionary)[id] = newState;
            return true;
        }
        if (statesDictionary->contains(id)) {
            Error(call + ": trying to add state that already exists.");
            return false;
        }
        statesDictionary->emplace(id, newState);
        return true;
    }

    bool RemoveState(TEnumState enumState, bool forceIfCurrent)
    {
        const std::string call = "RemoveState(" + Id(enumState) + ", " + Flag(forceIfCurrent) + ")";
        if (!statesDictionary) {
            Error(call + ": statesDictionary is null.");
            return false;
        }
        const auto found = statesDictionary->find(enumState);
        if (found == statesDictionary->end()) {
            Error(call + ": trying to remove a state that does not exist.");
            return false;
        }
        if (found->second == state) {
            if (!forceIfCurrent) {
                Error(call + ": trying to remove current state.");
                return false;
            }
            Engine::Log::Warning("WARNING! " + Prefix() + call + ": removing current state.");
            // Forced out without its Exit.
            state.reset();
        }
        statesDictionary->erase(found);
        return true;
    }

    void ChangeState(TEnumState enumState)
    {
        const std::string call = "ChangeState(" + Id(enumState) + ")";
        if (!statesDictionary) {
            Error(call + ": statesDictionary is null.");
            return;
        }
        const auto found = statesDictionary->find(enumState);
        if (found == statesDictionary->end()) {
            Error(call + ": state not found in FSM.");
            return;
        }
        // Kept alive here: Exit or Enter may change the map or the current state again.
        const std::shared_ptr<StateType> next = found->second;
        if (next == state)
            Engine::Log::Warning("Warning! " + Prefix() + call + ": new state is the same as the current state.");
        if (const std::shared_ptr<StateType> previous = state)
            previous->Exit();
        state = next;
        next->Enter();
    }

    void ClearCurrentState()
    {
        if (const std::shared_ptr<StateType> previous = state)
            previous->Exit();
        state.reset();
    }

    bool IsInState(TEnumState enumState) const
    {
        if (!state || !statesDictionary)
            return false;
        const auto found = statesDictionary->find(enumState);
        return found != statesDictionary->end() && found->second == state;
    }

    void FrameUpdate() { Forward([](StateType& s) { s.FrameUpdate(); }); }
    void PhysicsUpdate() { Forward([](StateType& s) { s.PhysicsUpdate(); }); }
    void TriggerEnter(const Engine::Collider& collider) { Forward([&](StateType& s) { s.TriggerEnter(collider); }); }
    void TriggerStay(const Engine::Collider& collider) { Forward([&](StateType& s) { s.TriggerStay(collider); }); }
    void TriggerExit(const Engine::Collider& collider) { Forward([&](StateType& s) { s.TriggerExit(collider); }); }
    void TriggerEnter2D(const Engine::Collider& collider) { TriggerEnter(collider); }
    void TriggerStay2D(const Engine::Collider& collider) { TriggerStay(collider); }
    void TriggerExit2D(const Engine::Collider& collider) { TriggerExit(collider); }
    void CollisionEnter(const Engine::Collision& collision)
    {
        Forward([&](StateType& s) { s.CollisionEnter(collision); });
    }
    void CollisionStay(const Engine::Collision& collision) { Forward([&](StateType& s) { s.CollisionStay(collision); }); }
    void CollisionExit(const Engine::Collision& collision) { Forward([&](StateType& s) { s.CollisionExit(collision); }); }
    void CollisionEnter2D(const Engine::Collision& collision) { CollisionEnter(collision); }
    void CollisionStay2D(const Engine::Collision& collision) { CollisionStay(collision); }
    void CollisionExit2D(const Engine::Collision& collision) { CollisionExit(collision); }

private:
    template <class Call> void Forward(Call call)
    {
        if (const std::shared_ptr<StateType> current = state)
            call(*current);
    }

    static std::string Prefix() { return "StateMachine<" + Engine::TypeName<TClassType>() + ">."; }
    static std::string Id(TEnumState id) { return Engine::TypeName<TEnumState>() + "." + ToString(id); }
    static const char* Flag(bool value) { return value ? "True" : "False"; }
    static void Error(const std::string& callAndReason) { Engine::Log::Error("ERROR! " + Prefix() + callAndReason); }

    Engine::Handle<TClassType> parent;
    std::optional<std::map<TEnumState, std::shared_ptr<StateType>>> statesDictionary;
    std::shared_ptr<StateType> state;
    bool initialized = false;
};

} // namespace CORE::FSM
