#pragma once
// Tweens move a value from where it stands to an end value over a duration:
//
//   Tween flash = Tween::To([icon] { return icon->GetColor(); }, [icon](Color c) { icon->SetColor(c); },
//                           increasedColor, 0.1f)
//                     .SetTarget(icon); // ends quietly once the image is destroyed
//   co_await WaitForCompletion(flash);
//
// Tweens advance once per frame, after the routines, by frame (scaled) time or, with SetUpdate(true),
// by real time. A tween reads its start value from the getter on its first update and ends on exactly
// the end value, then calls its completion callback once. One made during a frame starts counting
// with the next frame, like a routine's wait; one made between frames counts the next frame's time.
// The ease is the process-wide default (out-quad unless changed) unless set per tween.
//
// Tween is a handle: copies name the same tween. Once the tween has ended (completed or killed) it
// reads as not active and every operation on it is ignored. World::Reset kills every tween.

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/tweens/Ease.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/tweens/TweenState.h"

namespace Engine {

class Transform;

class Tween {
public:
    Tween() = default;

    // A tween of a float, Vector2, Vector3 or Color between a getter and a setter.
    template <class Getter, class Setter>
    static Tween To(Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> endValue,
                    float seconds);
    // Tweens of a transform's placement, bound to the transform.
    static Tween LocalMove(Transform& transform, Vector3 endValue, float seconds);
    static Tween LocalScale(Transform& transform, Vector3 endValue, float seconds);

    Tween& SetEase(Ease ease);
    // true: advance by real time, unaffected by the time scale; false (the default): by frame time.
    Tween& SetUpdate(bool realTime);
    // Binds the tween to an object: once it is destroyed the tween ends without its callback.
    Tween& SetTarget(Handle<Object> target);
    // Replaces the completion callback.
    Tween& OnComplete(std::function<void()> callback);
    Tween& Pause();
    Tween& Play();

    // Ends the tween; with complete, first jumps to its end (end values, callbacks) as if it had run.
    void Kill(bool complete = false);

    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    float Duration() const;
    // Seconds played so far, up to the duration.
    float Elapsed() const;

    detail::TweenId Id() const { return id; }
    bool operator==(const Tween&) const = default;

    static Ease DefaultEase();
    static void SetDefaultEase(Ease ease);

protected:
    explicit Tween(detail::TweenId id_) : id(id_) {}
    // The state while the tween is active, else nullptr.
    detail::TweenState* Live() const;

    detail::TweenId id = 0;

private:
    static Tween Make(std::unique_ptr<detail::TweenBody> body, float seconds);
};

// Waits until the tween has completed or been killed (checked once per frame, from the next frame).
detail::WaitAwaiter WaitForCompletion(Tween tween);

template <class Getter, class Setter>
Tween Tween::To(Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> endValue, float seconds)
{
    using Value = std::decay_t<std::invoke_result_t<Getter&>>;
    static_assert(detail::IsTweenable<Value>, "tweens move float, Vector2, Vector3 or Color values");
    static_assert(std::is_invocable_v<Setter&, Value>, "the setter must take the getter's value type");
    return Make(std::make_unique<detail::ValueTweenBody<Value>>(std::function<Value()>(std::move(getter)),
                                                                std::function<void(Value)>(std::move(setter)),
                                                                endValue),
                seconds);
}

} // namespace Engine
