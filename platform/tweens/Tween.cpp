/*
 * Implements the tween handle, which holds only an id. The factories end in Make, which checks the
 * input and has the TweenManager create the state. Each later operation looks that state up again
 * through Live, so a handle kept after its tween has ended does nothing instead of touching old
 * state.
 */
#include "platform/tweens/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/services/Log.h"
#include "platform/objects/Transform.h"
#include "platform/tweens/TweenManager.h"

namespace Engine {

using detail::TweenManager;

Tween Tween::Make(std::unique_ptr<detail::TweenBody> body, float seconds)
{
    // The empty handle returned here has id 0, so chained setters on it are ignored.
    if (!body || !body->Valid()) {
        Log::Error("A tween needs both a getter and a setter; none was started");
        return {};
    }
    // NaN and infinity are caught as well as negative values.
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Warning("A tween's duration must be zero or more; it ends on its first update");
        seconds = 0;
    }
    return Tween(TweenManager::Create(std::move(body), seconds, false).id);
}

Tween Tween::LocalMove(Transform& transform, Vector3 endValue, float seconds)
{
    // The lambdas hold a handle, not the reference, and the same handle becomes the target, so the
    // tween ends once the transform is destroyed. SetTarget returns a reference to a temporary,
    // but the return value copies it in time.
    Handle<Transform> target(&transform);
    return To([target] { return target->LocalPosition(); },
              [target](Vector3 value) { target->SetLocalPosition(value); }, endValue, seconds)
        .SetTarget(target);
}

Tween Tween::LocalScale(Transform& transform, Vector3 endValue, float seconds)
{
    Handle<Transform> target(&transform);
    return To([target] { return target->LocalScale(); }, [target](Vector3 value) { target->SetLocalScale(value); },
              endValue, seconds)
        .SetTarget(target);
}

// Gives nullptr for id 0, for an unknown id and for a state that is still found but has ended.
// Callers fetch it afresh and do not store the pointer.
detail::TweenState* Tween::Live() const
{
    detail::TweenState* state = id ? TweenManager::Find(id) : nullptr;
    return state && !state->ended ? state : nullptr;
}

Tween& Tween::SetEase(Ease ease)
{
    if (auto* state = Live())
        state->ease = ease;
    return *this;
}

Tween& Tween::SetUpdate(bool realTime)
{
    if (auto* state = Live())
        state->realTime = realTime;
    return *this;
}

Tween& Tween::SetTarget(Handle<Object> target)
{
    if (auto* state = Live())
        state->target = target;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback)
{
    if (auto* state = Live())
        state->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::Pause()
{
    // A flag, not a count: one Play undoes any number of Pause calls.
    if (auto* state = Live())
        state->paused = true;
    return *this;
}

Tween& Tween::Play()
{
    if (auto* state = Live())
        state->paused = false;
    return *this;
}

void Tween::Kill(bool complete)
{
    if (auto* state = Live())
        TweenManager::Kill(*state, complete);
}

bool Tween::IsActive() const { return Live() != nullptr; }

bool Tween::IsPlaying() const
{
    const auto* state = Live();
    // Also true for a tween that is waiting for its first update.
    return state && !state->paused;
}

float Tween::Duration() const
{
    const auto* state = Live();
    return state ? static_cast<float>(state->duration) : 0.0f;
}

float Tween::Elapsed() const
{
    const auto* state = Live();
    // The played time may run past the end, so it is capped at the duration.
    return state ? static_cast<float>(std::min(state->elapsed, state->duration)) : 0.0f;
}

Ease Tween::DefaultEase() { return TweenManager::DefaultEase(); }
void Tween::SetDefaultEase(Ease ease) { TweenManager::SetDefaultEase(ease); }

detail::WaitAwaiter WaitForCompletion(Tween tween)
{
    // A paused tween still counts as active, so the wait lasts until it is resumed and ends, or is
    // killed. An empty handle meets the condition at the first check.
    return WaitUntil([tween] { return !tween.IsActive(); });
}

} // namespace Engine
