/*
 * Exercises a state machine whose states are cloned from assets and act on behalf of an owning
 * component. The recording states append "State.Hook" to one list on the owner, so a single
 * comparison shows which hooks ran and in what order across all states. Building the machine
 * clones and initializes the assets and enters the initial state; after that the tests change, add
 * and remove states or forward callbacks. Refusals are checked through return values and the exact
 * text of the log. States passed to AddState are not initialized and have no owner, so they need a
 * list of their own to write to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FSM/StateMachine.h"
#include "platform/objects/GameObject.h"
#include "support/EngineTest.h"

using Engine::LogLevel;
using Engine::ScriptableObject;

namespace {

// The default Build registers Patrol and Chase only, which leaves Sleep as an identifier the
// machine does not know unless a test adds it.
enum class GuardState { Patrol, Chase, Sleep };

std::string ToString(GuardState state)
{
    switch (state) {
    case GuardState::Patrol:
        return "Patrol";
    case GuardState::Chase:
        return "Chase";
    case GuardState::Sleep:
        return "Sleep";
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return "?";
}

class Guard : public Engine::Component {
public:
    // Shared by the initialized states of a machine, so it keeps the relative order of one state's
    // Exit and the next one's Enter.
    std::vector<std::string> calls;
};

using GuardMachine = CORE::FSM::StateMachine<Guard, GuardState>;
using GuardStateBase = CORE::FSM::State<Guard, GuardState>;

// Writes every hook it receives into its owner's call list, prefixed with its identifier.
class Recording : public GuardStateBase {
public:
    // The identifier is set here too, so that states added by hand (never initialized) carry it.
    explicit Recording(GuardState id) : id(id) { SetStateID(id); }
    // The machine runs the clone, so a derived state has to override this as well. Otherwise its
    // copy would be a plain Recording and lose the overridden hooks.
    std::unique_ptr<ScriptableObject> Clone() const override { return std::make_unique<Recording>(*this); }

    void Enter() override { Record("Enter"); }
    void FrameUpdate() override { Record("FrameUpdate"); }
    void PhysicsUpdate() override { Record("PhysicsUpdate"); }
    void Exit() override { Record("Exit"); }
    void TriggerEnter(const Engine::Collider&) override { Record("TriggerEnter"); }
    void TriggerStay(const Engine::Collider&) override { Record("TriggerStay"); }
    void TriggerExit(const Engine::Collider&) override { Record("TriggerExit"); }
    void CollisionEnter(const Engine::Collision&) override { Record("CollisionEnter"); }
    void CollisionStay(const Engine::Collision&) override { Record("CollisionStay"); }
    void CollisionExit(const Engine::Collision&) override { Record("CollisionExit"); }

    int initCalls = 0;
    bool sawParentAndMachineInInit = false;
    // These two let test bodies look at what a state is attached to; both give null on an asset
    // that was never initialized.
    GuardMachine* Machine() const { return fsm(); }
    Guard* Owner() const { return parent(); }

protected:
    void init() override
    {
        ++initCalls;
        // Sampled inside init because that is the moment in question: a later look could not tell
        // whether both were set beforehand.
        sawParentAndMachineInInit = parent() != nullptr && fsm() != nullptr;
        SetStateID(id);
    }

private:
    void Record(const char* hook)
    {
        // The owner's list wins, and the sink is used only without an owner. With neither, the
        // hook is dropped silently, so a state added by hand without a sink leaves no trace.
        if (Guard* guard = parent())
            guard->calls.push_back(ToString(StateID()) + "." + hook);
        else if (sink)
            sink->push_back(ToString(StateID()) + "." + hook);
    }

public:
    // Where a state added by hand, which has no owner, records its hooks.
    std::vector<std::string>* sink = nullptr;

private:
    GuardState id;
};

// An asset that is not a state of this machine.
class Stats : public ScriptableObject {
public:
    std::unique_ptr<ScriptableObject> Clone() const override { return std::make_unique<Stats>(*this); }
};

using Calls = std::vector<std::string>;

class StateMachineTest : public TestSupport::EngineTest {
protected:
    // One guard serves every machine built in a test, so calls from earlier steps stay in its list
    // until the test clears it.
    Guard& guard = *Engine::GameObject::Create("Guard")->AddComponent<Guard>();
    Recording patrol{GuardState::Patrol};
    Recording chase{GuardState::Chase};

    // Takes base-class pointers so that tests can also pass null or assets that are not states.
    std::unique_ptr<GuardMachine> Build(std::vector<const ScriptableObject*> assets, GuardState initial)
    {
        return std::make_unique<GuardMachine>(guard, assets, initial);
    }
    std::unique_ptr<GuardMachine> Build() { return Build({&patrol, &chase}, GuardState::Patrol); }
    std::vector<std::string> Errors() const { return log.Texts(LogLevel::Error); }
    std::vector<std::string> Warnings() const { return log.Texts(LogLevel::Warning); }
};

} // namespace

TEST_F(StateMachineTest, StartsInTheInitialStateWorkingOnCopiesOfTheAssets)
{
    auto fsm = Build();
    // The initial state's Enter has already run when the constructor returns.
    EXPECT_EQ(guard.calls, (Calls{"Patrol.Enter"}));
    EXPECT_EQ(fsm->CurrentState(), GuardState::Patrol);
    EXPECT_TRUE(fsm->IsInState(GuardState::Patrol));
    EXPECT_FALSE(fsm->IsInState(GuardState::Chase));
    EXPECT_FALSE(fsm->IsInState(GuardState::Sleep));
    // The assets themselves were never attached.
    EXPECT_EQ(patrol.initCalls, 0);
    EXPECT_EQ(patrol.Machine(), nullptr);
    EXPECT_EQ(patrol.Owner(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StateMachineTest, CopiesAreInitializedWithParentAndMachineBeforeInit)
{
    // A copy registered by the constructor is reachable through AddState's refusal to add it again.
    struct Probe : Recording {
        using Recording::Recording;
        // Clone is const, but the made pointer is copied along with the asset and leads back to
        // the test's local variable. The clone's address gets out that way, while the machine owns
        // the clone itself.
        std::unique_ptr<ScriptableObject> Clone() const override
        {
            auto copy = std::make_unique<Probe>(*this);
            *made = copy.get();
            return copy;
        }
        Probe** made = nullptr;
    };
    Probe* copy = nullptr;
    Probe asset(GuardState::Sleep);
    // Has to be set before Build, because the cloning happens inside the constructor.
    asset.made = &copy;
    auto fsm = Build({&asset}, GuardState::Sleep);
    ASSERT_NE(copy, nullptr);
    // The count starts at the asset's 0, which the clone copied, so 1 means init ran exactly once
    // and on the clone.
    EXPECT_EQ(copy->initCalls, 1);
    EXPECT_TRUE(copy->sawParentAndMachineInInit);
    EXPECT_EQ(copy->Machine(), fsm.get());
    EXPECT_EQ(copy->Owner(), &guard);
    // The state reports its owner's game object as its own.
    EXPECT_EQ(&copy->gameObject(), &guard.gameObject());
    EXPECT_EQ(asset.initCalls, 0);
}

TEST_F(StateMachineTest, ANonStateAssetIsLoggedAndSkipped)
{
    Stats stats;
    auto fsm = Build({&stats, nullptr, &patrol}, GuardState::Patrol);
    // Each bad asset is reported in list order and the rest still load, so Patrol is entered. The
    // texts contain full type names, so moving Guard or Stats out of the anonymous namespace
    // changes them.
    EXPECT_EQ(Errors(),
              (Calls{"State (anonymous namespace)::Stats is not subclass of "
                     "CORE::FSM::State<(anonymous namespace)::Guard, (anonymous namespace)::GuardState>",
                     "State null is not subclass of "
                     "CORE::FSM::State<(anonymous namespace)::Guard, (anonymous namespace)::GuardState>"}));
    EXPECT_TRUE(fsm->IsInState(GuardState::Patrol));
}

TEST_F(StateMachineTest, AnUnknownInitialStateLeavesNoneAndTheInitialStateCannotBeSetAgain)
{
    auto fsm = Build({&patrol}, GuardState::Chase);
    // The message names ChangeState because the constructor sets the initial state by way of it.
    EXPECT_EQ(Errors(), (Calls{"ERROR! StateMachine<Guard>.ChangeState(GuardState.Chase): state not found in FSM."}));
    EXPECT_FALSE(fsm->IsInState(GuardState::Patrol));
    EXPECT_FALSE(fsm->IsInState(GuardState::Chase));
    log.Clear();
    // Patrol is registered, yet the call is refused: the failed first attempt has used up the
    // single chance to set an initial state.
    fsm->SetInitialState(GuardState::Patrol);
    EXPECT_EQ(Errors(),
              (Calls{"ERROR! StateMachine<Guard>.SetInitialState(GuardState.Patrol): initial state already set."}));
    EXPECT_FALSE(fsm->IsInState(GuardState::Patrol));
    EXPECT_TRUE(guard.calls.empty());
}

TEST_F(StateMachineTest, ChangingStateExitsTheOldAndEntersTheNewEvenWhenTheyAreTheSame)
{
    auto fsm = Build();
    fsm->ChangeState(GuardState::Chase);
    EXPECT_TRUE(fsm->IsInState(GuardState::Chase));
    EXPECT_EQ(fsm->CurrentState(), GuardState::Chase);
    // Changing to the current state only warns. The state is still exited and entered again, which
    // restarts it.
    fsm->ChangeState(GuardState::Chase);
    EXPECT_EQ(guard.calls, (Calls{"Patrol.Enter", "Patrol.Exit", "Chase.Enter", "Chase.Exit", "Chase.Enter"}));
    EXPECT_EQ(Warnings(), (Calls{"Warning! StateMachine<Guard>.ChangeState(GuardState.Chase): new state is the "
                                 "same as the current state."}));
    EXPECT_TRUE(Errors().empty());

    fsm->ChangeState(GuardState::Sleep);
    EXPECT_EQ(Errors(), (Calls{"ERROR! StateMachine<Guard>.ChangeState(GuardState.Sleep): state not found in FSM."}));
    // An unknown target is rejected before the current state is touched, so Chase stays and gets
    // no Exit.
    EXPECT_TRUE(fsm->IsInState(GuardState::Chase));

    guard.calls.clear();
    fsm->ClearCurrentState();
    EXPECT_EQ(guard.calls, (Calls{"Chase.Exit"}));
    EXPECT_FALSE(fsm->IsInState(GuardState::Chase));
    // With no current state left, a second clear does nothing, so Exit is not repeated.
    fsm->ClearCurrentState();
    EXPECT_EQ(guard.calls, (Calls{"Chase.Exit"}));
}

TEST_F(StateMachineTest, ForwardsEveryCallbackToTheCurrentStateAndNothingWithoutOne)
{
    auto fsm = Build();
    guard.calls.clear();
    const Engine::Collider collider;
    const Engine::Collision collision;
    // Kept as one lambda so that the same 14 callbacks are sent both with and without a current
    // state.
    auto forwardAll = [&] {
        fsm->FrameUpdate();
        fsm->PhysicsUpdate();
        fsm->TriggerEnter(collider);
        fsm->TriggerStay(collider);
        fsm->TriggerExit(collider);
        fsm->TriggerEnter2D(collider);
        fsm->TriggerStay2D(collider);
        fsm->TriggerExit2D(collider);
        fsm->CollisionEnter(collision);
        fsm->CollisionStay(collision);
        fsm->CollisionExit(collision);
        fsm->CollisionEnter2D(collision);
        fsm->CollisionStay2D(collision);
        fsm->CollisionExit2D(collision);
    };
    forwardAll();
    // The 2D callbacks arrive at the same hooks as the 3D ones, which is why each trigger and
    // collision group appears twice.
    EXPECT_EQ(guard.calls, (Calls{"Patrol.FrameUpdate", "Patrol.PhysicsUpdate", "Patrol.TriggerEnter",
                                  "Patrol.TriggerStay", "Patrol.TriggerExit", "Patrol.TriggerEnter",
                                  "Patrol.TriggerStay", "Patrol.TriggerExit", "Patrol.CollisionEnter",
                                  "Patrol.CollisionStay", "Patrol.CollisionExit", "Patrol.CollisionEnter",
                                  "Patrol.CollisionStay", "Patrol.CollisionExit"}));
    fsm->ClearCurrentState();
    // Cleared only now because ending the state has just recorded its Exit.
    guard.calls.clear();
    forwardAll();
    EXPECT_TRUE(guard.calls.empty());
}

TEST_F(StateMachineTest, AddingRefusesDuplicatesUnlessToldToOverwrite)
{
    auto fsm = Build({&patrol}, GuardState::Patrol);
    auto extra = std::make_shared<Recording>(GuardState::Chase);
    EXPECT_TRUE(fsm->AddState(extra, false));
    EXPECT_FALSE(fsm->AddState(extra, false));
    EXPECT_EQ(Errors(), (Calls{"ERROR! StateMachine<Guard>.AddState(GuardState.Chase, Recording, False): trying to "
                               "add state that already exists."}));
    log.Clear();
    // The overwrite flag does not help here: a null state is refused in either case.
    EXPECT_FALSE(fsm->AddState(nullptr, true));
    EXPECT_EQ(Errors(),
              (Calls{"ERROR! StateMachine<Guard>.AddState(GuardState.null, null, True): called with null state."}));

    // Overwriting the current identifier keeps the old object current until the next change, which
    // is then no change to the same state: the old one exits, the new one enters.
    log.Clear();
    guard.calls.clear();
    auto replacement = std::make_shared<Recording>(GuardState::Patrol);
    // The replacement is never initialized and so has no owner. Without the sink its Enter would
    // go unrecorded.
    replacement->sink = &guard.calls;
    EXPECT_TRUE(fsm->AddState(replacement, true));
    // The old object is still current, but Patrol now stands for the replacement, so the machine
    // does not count as being in Patrol.
    EXPECT_FALSE(fsm->IsInState(GuardState::Patrol));
    fsm->ChangeState(GuardState::Patrol);
    EXPECT_TRUE(Warnings().empty());
    // Exit comes from the old copy through the guard, Enter from the replacement through its sink;
    // both write to the same list.
    EXPECT_EQ(guard.calls, (Calls{"Patrol.Exit", "Patrol.Enter"}));
    EXPECT_TRUE(fsm->IsInState(GuardState::Patrol));
    EXPECT_TRUE(fsm->AddState(extra, true));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(StateMachineTest, RemovingTheCurrentStateNeedsForceAndSkipsItsExit)
{
    auto fsm = Build();
    // Chase is not current, so it can go without force. Removing it again fails because it is no
    // longer registered.
    EXPECT_TRUE(fsm->RemoveState(GuardState::Chase, false));
    EXPECT_FALSE(fsm->RemoveState(GuardState::Chase, false));
    EXPECT_FALSE(fsm->RemoveState(GuardState::Patrol, false));
    EXPECT_EQ(Errors(), (Calls{"ERROR! StateMachine<Guard>.RemoveState(GuardState.Chase, False): trying to remove a "
                               "state that does not exist.",
                               "ERROR! StateMachine<Guard>.RemoveState(GuardState.Patrol, False): trying to remove "
                               "current state."}));
    EXPECT_TRUE(fsm->IsInState(GuardState::Patrol));

    guard.calls.clear();
    EXPECT_TRUE(fsm->RemoveState(GuardState::Patrol, true));
    EXPECT_EQ(Warnings(),
              (Calls{"WARNING! StateMachine<Guard>.RemoveState(GuardState.Patrol, True): removing current state."}));
    // Forced removal skips Exit, so any cleanup a state does there does not happen on this path.
    EXPECT_TRUE(guard.calls.empty());
    EXPECT_FALSE(fsm->IsInState(GuardState::Patrol));
    // The machine now has no current state, and callbacks sent to it are ignored without an error.
    fsm->FrameUpdate();
    fsm->TriggerEnter(Engine::Collider{});
    EXPECT_TRUE(guard.calls.empty());
}

TEST_F(StateMachineTest, AfterDestroyOnlyTheMissingMapIsReported)
{
    auto fsm = Build();
    guard.calls.clear();
    // Destroy exits the current state, unlike a forced removal, and then gives up the map of
    // states.
    fsm->Destroy();
    EXPECT_EQ(guard.calls, (Calls{"Patrol.Exit"}));
    EXPECT_FALSE(fsm->IsInState(GuardState::Patrol));

    // The overwrite and force flags are both true here, to show that neither gets past the missing
    // map.
    EXPECT_FALSE(fsm->AddState(std::make_shared<Recording>(chase), true));
    EXPECT_FALSE(fsm->RemoveState(GuardState::Patrol, true));
    fsm->ChangeState(GuardState::Patrol);
    EXPECT_EQ(Errors(),
              (Calls{"ERROR! StateMachine<Guard>.AddState(GuardState.Chase, Recording, True): statesDictionary is null.",
                     "ERROR! StateMachine<Guard>.RemoveState(GuardState.Patrol, True): statesDictionary is null.",
                     "ERROR! StateMachine<Guard>.ChangeState(GuardState.Patrol): statesDictionary is null."}));
    fsm->FrameUpdate();
    EXPECT_EQ(guard.calls, (Calls{"Patrol.Exit"}));
}

TEST_F(StateMachineTest, AStateMayChangeStateFromItsOwnHooks)
{
    // Entering Chase sends the machine straight on to Sleep.
    struct Bouncing : Recording {
        using Recording::Recording;
        std::unique_ptr<ScriptableObject> Clone() const override { return std::make_unique<Bouncing>(*this); }
        void Enter() override
        {
            // Has to come before the change, or Chase.Enter would be recorded after the hooks of
            // the change it sets off.
            Recording::Enter();
            Machine()->ChangeState(GuardState::Sleep);
        }
    };
    Bouncing bouncing(GuardState::Chase);
    Recording sleep(GuardState::Sleep);
    auto fsm = Build({&patrol, &bouncing, &sleep}, GuardState::Patrol);
    fsm->ChangeState(GuardState::Chase);
    // The inner change runs completely, Chase.Exit and Sleep.Enter included, before the outer one
    // returns. The outer call must not put Chase back afterwards.
    EXPECT_EQ(guard.calls, (Calls{"Patrol.Enter", "Patrol.Exit", "Chase.Enter", "Chase.Exit", "Sleep.Enter"}));
    EXPECT_TRUE(fsm->IsInState(GuardState::Sleep));
}

TEST_F(StateMachineTest, AStatesRoutinesRunOnItsOwnerAndStopByName)
{
    struct Ticking : Recording {
        using Recording::Recording;
        std::unique_ptr<ScriptableObject> Clone() const override { return std::make_unique<Ticking>(*this); }
        // Does not call the base version, so the list shows only the ticks of this state and not
        // its Enter or Exit.
        void Enter() override { StartRoutine("tick", Tick()); }
        void Exit() override { StopRoutine("tick"); }
        Engine::Routine Tick()
        {
            for (;;) {
                parent()->calls.push_back("tick");
                // Hands control back until the next frame; without it the endless loop would never
                // return.
                co_await Engine::WaitForNextFrame();
            }
        }
    };
    Ticking ticking(GuardState::Patrol);
    auto fsm = Build({&ticking, &chase}, GuardState::Patrol);
    driver.Steps(2);
    // The routine runs up to its first wait as soon as it starts, which gives one tick during
    // construction and one more for each of the two frames.
    EXPECT_EQ(guard.calls, (Calls{"tick", "tick", "tick"}));
    fsm->ChangeState(GuardState::Chase);
    driver.Steps(2);
    EXPECT_EQ(guard.calls, (Calls{"tick", "tick", "tick", "Chase.Enter"}));

    // Routines belong to the owner: stopping them all there ends the state's routine too.
    guard.calls.clear();
    fsm->ChangeState(GuardState::Patrol);
    // Only the immediate tick from entering Patrol is left in the list, since the routine is
    // stopped before a frame passes.
    guard.StopAllRoutines();
    driver.Steps(2);
    EXPECT_EQ(guard.calls, (Calls{"Chase.Exit", "tick"}));
}
