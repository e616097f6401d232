#pragma once
// Internal: owns every tween and advances the top-level ones once per frame in the AfterRoutines
// stage. Tweens are looked up by id, so a handle never points at freed state; ended tweens stay
// readable as ended until the end of the pass and are freed then. World::Resetting kills them all.

#include <cstddef>
#include <memory>

#include "platform/tweens/TweenState.h"

namespace Engine::detail {

class TweenManager {
public:
    // A new top-level tween; the frame stage is registered on first use.
    static TweenState& Create(std::unique_ptr<TweenBody> body, float seconds, bool isSequence);
    // The tween's state while it has not been freed (it may have ended), else nullptr.
    static TweenState* Find(TweenId id);
    static void Kill(TweenState& state, bool complete);
    // Tweens that have not ended, nested ones included.
    static std::size_t ActiveCount();

    static Ease DefaultEase();
    static void SetDefaultEase(Ease ease);

    // One frame's pass; the frame stage calls it.
    static void Update();
    static void Clear();
};

} // namespace Engine::detail
