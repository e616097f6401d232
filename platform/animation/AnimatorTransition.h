#pragma once
// A transition between two states of an animator controller (or from any state). It is taken when
// all its conditions hold and, if it has an exit time, once the state has played that fraction of its
// clip (1: the clip's end). Transitions are immediate; there is no cross-fade.

#include <vector>

#include "platform/animation/AnimatorCondition.h"

namespace Engine {

class AnimatorTransition {
public:
    static constexpr int AnyState = -1;
    static constexpr int NoState = -2;

    AnimatorTransition& When(AnimatorCondition condition);
    // Normalized time of the source state's clip; above 1 counts further loops of a looping clip.
    AnimatorTransition& WithExitTime(float normalizedTime);
    AnimatorTransition& AtClipEnd() { return WithExitTime(1); }
    // For a transition from any state: whether it may restart the state it leads to (off by default).
    AnimatorTransition& CanTransitionToSelf(bool value = true);

    int From() const { return from; }
    int To() const { return to; }
    bool HasExitTime() const { return hasExitTime; }
    float ExitTime() const { return exitTime; }
    bool TransitionsToSelf() const { return toSelf; }
    const std::vector<AnimatorCondition>& Conditions() const { return conditions; }

private:
    friend class AnimatorController;
    AnimatorTransition(int from_, int to_) : from(from_), to(to_) {}

    int from;
    int to;
    bool hasExitTime = false;
    float exitTime = 0;
    bool toSelf = false;
    std::vector<AnimatorCondition> conditions;
};

} // namespace Engine
