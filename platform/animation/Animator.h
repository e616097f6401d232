#pragma once
// Plays an AnimatorController on its object: the current state's clip writes its pose, parameters
// choose the transitions, clip events reach the object's AnimationEventReceiver components.
//
// Animators advance once per frame in the Animation stage, by frame time or, in UnscaledTime mode, by
// real time. One update: transitions that may go at once are taken; the state's time advances, and a
// transition whose exit time falls within the step is taken at that moment, the rest of the step
// going to the next state. Each stretch of a state's clip writes its pose first and then calls the
// events it passed, each once, so an event handler has the last word on the properties. Rebind, Play
// or a new controller from inside an event ends that update. A non-looping clip holds its last pose.
//
// Deactivating the object puts the animator back to its default state with default parameters, as
// a fresh one (its pose is written by its next update). An animator enabled during a frame starts
// counting time with the next frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/objects/Component.h"

namespace Engine {

class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    // Starts the controller from its default state with default parameters.
    void SetController(std::shared_ptr<const AnimatorController> value);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Jumps to the state at a normalized time of its clip; the pose follows with the next update.
    void Play(std::string_view stateName, float normalizedTime = 0);
    // Back to the default state at time 0 with default parameters, and writes that state's first pose.
    void Rebind();
    // Advances by the time; Update(0) takes ready transitions and writes the current pose at once.
    void Update(float deltaTime);

    // "" without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
    // Time in the current state over its clip's length; beyond 1 once a clip has ended or looped.
    float CurrentStateNormalizedTime() const;

    UpdateMode GetUpdateMode() const { return updateMode; }
    void SetUpdateMode(UpdateMode value) { updateMode = value; }

    // Forgets every enabled animator; the world's reset calls it.
    static void ForgetAll();

protected:
    // The per-frame hook stays unused: the Animation stage drives animators.
    using Component::Update;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void UpdateAll();
    void ResetToDefault();
    void EnterState(int stateIndex, double time);
    int ParameterIndex(std::string_view name, AnimatorController::ParameterType type, const char* operation) const;
    bool ConditionsHold(const AnimatorController& definition, const AnimatorTransition& transition);
    bool MayTake(const AnimatorTransition& transition) const;
    const AnimatorTransition* ReadyTransition(const AnimatorController& definition);
    const AnimatorTransition* NextExit(const AnimatorController& definition, double until, double& exitAt);
    void Take(const AnimatorController& definition, const AnimatorTransition& transition);
    // Plays the current state from one time to another: pose, then events. False when interrupted.
    bool PlayStretch(const AnimatorController::State& state, double from, double to, std::uint64_t serialAtStart,
                     bool activeAtStart);
    void Deliver(const AnimationClip::Event& event, const std::string& stateName);
    void ReportOnce(const std::string& message);

    std::shared_ptr<const AnimatorController> controller;
    std::vector<int> values; // one per controller parameter
    int state = -1;
    double stateTime = 0;
    bool eventsAtEntry = true; // the next stretch also calls the events at its very start
    std::uint64_t serial = 0;  // moves on with every jump (Play, Rebind, new controller, reset)
    UpdateMode updateMode = UpdateMode::Normal;
    std::size_t slot = static_cast<std::size_t>(-1);
    std::uint64_t enabledFrame = 0;
    bool enabledBefore = false;
    std::unordered_set<std::string> reported;
};

} // namespace Engine
