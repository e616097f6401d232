#pragma once
// Internal: the state behind Tween and Sequence handles, shared by them and the TweenManager.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tweens/Ease.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"

namespace Engine::detail {

using TweenId = std::uint64_t;

template <class T>
inline constexpr bool IsTweenable = std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
                                    std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

template <class T> T Interpolate(const T& from, const T& to, float t)
{
    if constexpr (std::is_same_v<T, Color>)
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    else
        return from + (to - from) * t;
}

// What a value tween does to its property.
struct TweenBody {
    virtual ~TweenBody() = default;
    virtual bool Valid() const = 0;
    virtual void Begin() = 0;                // reads the start value
    virtual void Apply(float fraction) = 0;  // eased fraction of the way, below 1
    virtual void Finish() = 0;               // writes exactly the end value
};

template <class T> class ValueTweenBody final : public TweenBody {
public:
    ValueTweenBody(std::function<T()> getter_, std::function<void(T)> setter_, T end_)
        : getter(std::move(getter_)), setter(std::move(setter_)), end(end_)
    {
    }
    bool Valid() const override { return getter && setter; }
    void Begin() override { start = getter(); }
    void Apply(float fraction) override { setter(Interpolate(start, end, fraction)); }
    void Finish() override { setter(end); }

private:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end;
};

struct SequenceItem {
    double start = 0;
    TweenId tween = 0; // 0 for a callback
    std::function<void()> callback;
    bool called = false;
};

struct TweenState {
    TweenId id = 0;
    TweenId parent = 0; // the sequence that drives this tween; 0 at top level
    bool isSequence = false;
    double duration = 0;
    double elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    bool paused = false;
    bool begun = false;
    bool ended = false; // completed or killed
    std::uint64_t createdFrame = 0;
    Handle<Object> target;
    std::function<void()> onComplete;
    std::unique_ptr<TweenBody> body; // value tweens
    std::vector<SequenceItem> items; // sequences
    double lastItemStart = 0;        // sequences: where the item added last starts, for Join
};

} // namespace Engine::detail
