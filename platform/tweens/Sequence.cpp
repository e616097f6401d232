/*
 * Builds a timeline of tweens and callbacks inside a TweenState owned by the TweenManager. Each
 * adding method first asks Editable for the state, then places its item using duration, the end of
 * the timeline, and lastItemStart, where Join places its tween. A refused addition logs a warning
 * and leaves the timeline as it was, so call chains go on.
 */
#include "platform/tweens/Sequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/services/Log.h"
#include "platform/tweens/TweenManager.h"

namespace Engine {

using detail::TweenManager;

namespace {
// Also turns NaN and infinity into 0, which would otherwise spoil the duration and every later
// start.
double ValidSeconds(float seconds, const char* operation)
{
    if (std::isfinite(seconds) && seconds >= 0)
        return seconds;
    Log::Warning(std::string("Sequence.") + operation + " was given a time below zero; using 0");
    return 0;
}
} // namespace

Sequence Sequence::Create() { return Sequence(TweenManager::Create(nullptr, 0, true).id); }

// A nested sequence is closed to changes because its parent read its duration when it was added
// and would not see it grow.
detail::TweenState* Sequence::Editable(const char* operation) const
{
    detail::TweenState* state = Live();
    if (!state) {
        Log::Warning(std::string("Sequence.") + operation + " on a sequence that has ended; ignored");
        return nullptr;
    }
    if (state->begun || state->parent != 0) {
        Log::Warning(std::string("Sequence.") + operation +
                     " on a sequence that is already playing or nested in another; ignored");
        return nullptr;
    }
    return state;
}

Sequence& Sequence::Add(Place place, float atSeconds, Tween tween)
{
    // Indexed by Place, so the order must match End, WithLast, At.
    static const char* const names[] = {"Append", "Join", "Insert"};
    const char* operation = names[static_cast<int>(place)];
    detail::TweenState* sequence = Editable(operation);
    if (!sequence)
        return *this;
    detail::TweenState* child = tween.Id() ? TweenManager::Find(tween.Id()) : nullptr;
    // A tween can have only one parent and must not have begun, since the sequence is to drive it
    // from its start. The last test stops a sequence from containing itself.
    if (!child || child->ended || child->begun || child->parent != 0 || child == sequence) {
        Log::Warning(std::string("Sequence.") + operation +
                     " needs a tween that has not started playing and is in no sequence; ignored");
        return *this;
    }
    // Append 1 s, Join 2 s, then Append: the tweens start at 0, 0 and 2, because the joined one
    // stretched the duration to 2.
    double start = sequence->duration;
    if (place == Place::WithLast)
        start = sequence->lastItemStart;
    else if (place == Place::At)
        start = ValidSeconds(atSeconds, operation);
    child->parent = sequence->id;
    sequence->items.push_back({start, child->id, {}, false});
    sequence->lastItemStart = start;
    // An item inserted early may end before the timeline does, so the duration never shrinks.
    sequence->duration = std::max(sequence->duration, start + child->duration);
    return *this;
}

Sequence& Sequence::AddCallback(double atSeconds, std::function<void()> callback, const char* operation)
{
    detail::TweenState* sequence = Editable(operation);
    if (!sequence)
        return *this;
    if (!callback) {
        Log::Warning(std::string("Sequence.") + operation + " was given an empty callback; ignored");
        return *this;
    }
    // A callback item carries tween id 0 and takes no time, but a following Join starts at its
    // moment.
    sequence->items.push_back({atSeconds, 0, std::move(callback), false});
    sequence->lastItemStart = atSeconds;
    sequence->duration = std::max(sequence->duration, atSeconds);
    return *this;
}

Sequence& Sequence::Append(Tween tween) { return Add(Place::End, 0, tween); }
Sequence& Sequence::Join(Tween tween) { return Add(Place::WithLast, 0, tween); }
Sequence& Sequence::Insert(float atSeconds, Tween tween) { return Add(Place::At, atSeconds, tween); }

Sequence& Sequence::AppendInterval(float seconds)
{
    if (detail::TweenState* sequence = Editable("AppendInterval")) {
        // Set before the duration grows, so the interval counts as the last item: with 2 s so far
        // and an interval of 1 s, Join starts at 2 and Append at 3.
        sequence->lastItemStart = sequence->duration;
        sequence->duration += ValidSeconds(seconds, "AppendInterval");
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    // Live is used here because AddCallback calls Editable itself, and asking twice would log the
    // warning twice. The 0 for an ended sequence is never used, as AddCallback refuses it.
    const detail::TweenState* sequence = Live();
    return AddCallback(sequence ? sequence->duration : 0, std::move(callback), "AppendCallback");
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback)
{
    return AddCallback(ValidSeconds(atSeconds, "InsertCallback"), std::move(callback), "InsertCallback");
}

} // namespace Engine
