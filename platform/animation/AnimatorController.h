#pragma once
// The definition an Animator plays, built in code and shared by every animator that uses it:
//
//   auto card = std::make_shared<AnimatorController>();
//   card->AddInteger("Direction").AddTrigger("Destroy").AddTrigger("Ready");
//   card->AddState("Idle", idle).AddState("Shown", shown).AddState("LeaveRight", leaveRight);
//   card->AddTransition("Idle", "Shown").When(AnimatorCondition::Trigger("Ready"));
//   card->AddAnyStateTransition("LeaveRight")
//       .When(AnimatorCondition::Trigger("Destroy"))
//       .When(AnimatorCondition::Equals("Direction", 0));
//
// The first state added is the default one. Each update first checks the transitions from any
// state, then those of the current state, in the order they were added.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorTransition.h"

namespace Engine {

class AnimatorController {
public:
    enum class ParameterType { Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Int;
        int defaultValue = 0;
    };
    struct State {
        std::string name;
        AnimationClip clip;
    };

    AnimatorController& AddInteger(std::string name, int defaultValue = 0);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    AnimatorController& AddState(std::string name, AnimationClip clip);
    void SetDefaultState(std::string_view name);

    // The reference stays valid as more transitions are added. An unknown state is logged and the
    // transition is never taken.
    AnimatorTransition& AddTransition(std::string_view from, std::string_view to);
    AnimatorTransition& AddAnyStateTransition(std::string_view to);

    const std::vector<Parameter>& Parameters() const { return parameters; }
    const std::vector<State>& States() const { return states; }
    const std::deque<AnimatorTransition>& Transitions() const { return transitions; }
    // -1 when there is no state.
    int DefaultState() const { return states.empty() ? -1 : defaultState; }
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

private:
    AnimatorController& AddParameter(Parameter parameter);
    int StateFor(std::string_view name, const char* role) const;

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::deque<AnimatorTransition> transitions;
    int defaultState = 0;
};

} // namespace Engine
