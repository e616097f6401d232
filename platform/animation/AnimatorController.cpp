/*
 * Builds the definition that animators play: parameters, states with their clips, and transitions
 * between them. Names are resolved to indices when a transition or default state is set, so the
 * states must be added first. Mistakes are logged, and the calls still return something to chain
 * on.
 */
#include "platform/animation/AnimatorController.h"

#include <utility>

#include "platform/services/Log.h"

namespace Engine {

AnimatorController& AnimatorController::AddParameter(Parameter parameter)
{
    // Names must be unique, since lookups stop at the first match. The existing parameter keeps
    // its type and default.
    if (FindParameter(parameter.name) >= 0) {
        Log::Error("Animator controller already has a parameter '" + parameter.name + "'; the second is ignored");
        return *this;
    }
    parameters.push_back(std::move(parameter));
    return *this;
}

AnimatorController& AnimatorController::AddInteger(std::string name, int defaultValue)
{
    return AddParameter({std::move(name), ParameterType::Int, defaultValue});
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue)
{
    return AddParameter({std::move(name), ParameterType::Bool, defaultValue ? 1 : 0});
}

AnimatorController& AnimatorController::AddTrigger(std::string name)
{
    return AddParameter({std::move(name), ParameterType::Trigger, 0});
}

AnimatorController& AnimatorController::AddState(std::string name, AnimationClip clip)
{
    if (FindState(name) >= 0) {
        Log::Error("Animator controller already has a state '" + name + "'; the second is ignored");
        return *this;
    }
    states.push_back({std::move(name), std::move(clip)});
    return *this;
}

// An unknown name is logged and leaves the default state as it was.
void AnimatorController::SetDefaultState(std::string_view name)
{
    if (const int state = StateFor(name, "default"); state >= 0)
        defaultState = state;
}

// Returns -1 after logging; the role only serves the message.
int AnimatorController::StateFor(std::string_view name, const char* role) const
{
    const int state = FindState(name);
    if (state < 0)
        Log::Error("Animator controller has no state '" + std::string(name) + "' (the " + role +
                   " state of a transition or the default state)");
    return state;
}

AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string_view to)
{
    const int source = StateFor(from, "source");
    const int target = StateFor(to, "target");
    // If either end is missing, a transition is still added so the caller has one to configure.
    // Its NoState target keeps the animator from taking it.
    if (source < 0 || target < 0)
        transitions.push_back(AnimatorTransition(AnimatorTransition::NoState, AnimatorTransition::NoState));
    else
        transitions.push_back(AnimatorTransition(source, target));
    return transitions.back();
}

// With an unknown target the source becomes NoState too, so the entry is not treated as an
// any-state transition.
AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string_view to)
{
    const int target = StateFor(to, "target");
    transitions.push_back(AnimatorTransition(target < 0 ? AnimatorTransition::NoState : AnimatorTransition::AnyState,
                                             target < 0 ? AnimatorTransition::NoState : target));
    return transitions.back();
}

// Indices are positions in the order of adding; entries are only appended here, so stored indices
// keep pointing at the same state.
int AnimatorController::FindState(std::string_view name) const
{
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace Engine
