#pragma once
// A sequence places tweens and callbacks on one timeline and plays them as one tween:
//
//   Sequence sequence = Sequence::Create();
//   sequence.Append(fadeIn).AppendInterval(1.0f).Append(fadeOut).Insert(0, rise);
//   sequence.SetUpdate(true).OnComplete([this] { Destroy(&gameObject()); });
//
// A tween put into a sequence is driven by the sequence alone and reads its start value when the
// timeline reaches it, so a later tween of the same property starts where the earlier one ended. Items
// are added before the sequence first plays; later additions are refused with a warning. A sequence's
// own ease applies to its whole timeline and is linear unless set. The sequence ends quietly when its
// target, or the target of a tween in it, is destroyed.

#include <functional>
#include <utility>

#include "platform/tweens/Tween.h"

namespace Engine {

class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(Tween tween);
    // At the start of the item added last.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

    Sequence& SetEase(Ease ease)
    {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetUpdate(bool realTime)
    {
        Tween::SetUpdate(realTime);
        return *this;
    }
    Sequence& SetTarget(Handle<Object> target)
    {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& OnComplete(std::function<void()> callback)
    {
        Tween::OnComplete(std::move(callback));
        return *this;
    }
    Sequence& Pause()
    {
        Tween::Pause();
        return *this;
    }
    Sequence& Play()
    {
        Tween::Play();
        return *this;
    }

private:
    explicit Sequence(detail::TweenId id_) : Tween(id_) {}
    enum class Place { End, WithLast, At };
    Sequence& Add(Place place, float atSeconds, Tween tween);
    Sequence& AddCallback(double atSeconds, std::function<void()> callback, const char* operation);
    detail::TweenState* Editable(const char* operation) const;
};

} // namespace Engine
