/*
 * Builder calls that fill in a transition: each changes one setting and returns the same object,
 * so calls can be chained on the reference the controller hands out.
 */
#include "platform/animation/AnimatorTransition.h"

#include <cmath>
#include <utility>

#include "platform/services/Log.h"

namespace Engine {

AnimatorTransition& AnimatorTransition::When(AnimatorCondition condition)
{
    conditions.push_back(std::move(condition));
    return *this;
}

AnimatorTransition& AnimatorTransition::WithExitTime(float normalizedTime)
{
    // NaN and infinity fail isfinite, so they become 0 just as -0.5 does; 2.5 is kept.
    if (!std::isfinite(normalizedTime) || normalizedTime < 0) {
        Log::Warning("An animator transition's exit time must be zero or more; using 0");
        normalizedTime = 0;
    }
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

AnimatorTransition& AnimatorTransition::CanTransitionToSelf(bool value)
{
    toSelf = value;
    return *this;
}

} // namespace Engine
