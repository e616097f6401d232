/*
 * Builds clips from keyframe tracks and timed events, and poses an object tree at a given moment.
 * The typed Add methods pass through AddTrack and AddEvent, which keep keys and events sorted by
 * time and refuse or correct unusable input. Sample maps the time into the clip, walks each
 * track's path from the root, evaluates its keys and hands the value to the setter registered for
 * the property. It does not run the events.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimatedProperty.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"

namespace Engine {
namespace {

float Mix(float a, float b, float t) { return a + (b - a) * t; }
Vector3 Mix(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
Color Mix(Color a, Color b, float t)
{
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// Needs at least one key and keys sorted by time, both ensured by AddTrack. Outside the keys the
// first or last value holds.
template <class T> T Evaluate(const std::vector<Keyframe<T>>& keys, float time)
{
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // Finds the first key later than time; the two returns above ensure that it exists and has a
    // predecessor. When keys share a time, the last of them becomes previous, which makes the
    // value jump there.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe<T>& key) { return t < key.time; });
    auto previous = next - 1;
    const float span = next->time - previous->time;
    // With keys at 1 s and 3 s, time 1.5 gives t = 0.25. The ease of the later key then shapes the
    // stretch leading to it.
    const float t = span > 0 ? (time - previous->time) / span : 1.0f;
    return Mix(previous->value, next->value, EaseValue(next->ease, t));
}

// Empty parts are skipped: "a//b/" gives a and b. An empty path gives no names, which makes the
// track animate the root itself.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size() && !path.empty()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            names.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return names;
}

std::string Seconds(float seconds)
{
    std::string text = std::to_string(seconds);
    // Trailing zeros go first, then a bare point: 1.500000 becomes 1.5 and 2.000000 becomes 2.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text + " s";
}

} // namespace

// A NaN, infinite, zero or negative length becomes 0, and ClipTime then answers 0 whatever the
// time.
AnimationClip::AnimationClip(float length_, bool loop_)
    : length(std::isfinite(length_) && length_ > 0 ? length_ : 0), loop(loop_)
{
}

template <class T>
AnimationClip& AnimationClip::AddTrack(std::string path, std::string property, std::vector<Keyframe<T>> keys)
{
    if (keys.empty()) {
        Log::Warning("Animation track '" + path + "' " + property + " has no keyframes; ignored");
        return *this;
    }
    // Stable, so keys with equal times keep the order given, which decides the values on either
    // side of a jump.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    Track track;
    // Split before path is moved away; the full path is kept for Sample's reports.
    track.names = SplitPath(path);
    track.path = std::move(path);
    track.property = std::move(property);
    track.keys = std::move(keys);
    tracks.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::AddFloatTrack(std::string path, std::string property, std::vector<Keyframe<float>> keys)
{
    return AddTrack(std::move(path), std::move(property), std::move(keys));
}

AnimationClip& AnimationClip::AddVector3Track(std::string path, std::string property,
                                              std::vector<Keyframe<Vector3>> keys)
{
    return AddTrack(std::move(path), std::move(property), std::move(keys));
}

AnimationClip& AnimationClip::AddColorTrack(std::string path, std::string property, std::vector<Keyframe<Color>> keys)
{
    return AddTrack(std::move(path), std::move(property), std::move(keys));
}

AnimationClip& AnimationClip::AddLocalPositionTrack(std::string path, std::vector<Keyframe<Vector3>> keys)
{
    return AddTrack(std::move(path), AnimatedProperty::LocalPosition, std::move(keys));
}

AnimationClip& AnimationClip::AddLocalScaleTrack(std::string path, std::vector<Keyframe<Vector3>> keys)
{
    return AddTrack(std::move(path), AnimatedProperty::LocalScale, std::move(keys));
}

AnimationClip& AnimationClip::AddLocalEulerAnglesTrack(std::string path, std::vector<Keyframe<Vector3>> keys)
{
    return AddTrack(std::move(path), AnimatedProperty::LocalEulerAngles, std::move(keys));
}

AnimationClip& AnimationClip::AddEvent(Event event)
{
    // In a clip of 2 s an event at 3 moves to 2 and one at -1 moves to 0; NaN and infinity also
    // move to 0.
    if (!std::isfinite(event.time) || event.time < 0 || event.time > length) {
        const float moved = std::isfinite(event.time) && event.time > length ? length : 0;
        Log::Warning("Animation event " + (event.name.empty() ? std::string("callback") : "'" + event.name + "'") +
                     " lies outside the clip of " + Seconds(length) + "; it is moved to " + Seconds(moved));
        event.time = moved;
    }
    // Inserting behind events of equal time keeps those in the order they were added.
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float time, const Event& e) { return time < e.time; });
    events.insert(at, std::move(event));
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string name)
{
    if (name.empty()) {
        Log::Warning("An animation event needs a name; ignored");
        return *this;
    }
    return AddEvent(Event{time, std::move(name), {}});
}

AnimationClip& AnimationClip::AddEvent(float time, std::function<void(Animator&)> callback)
{
    if (!callback) {
        Log::Warning("An animation event needs a callback; ignored");
        return *this;
    }
    return AddEvent(Event{time, {}, std::move(callback)});
}

double AnimationClip::ClipTime(double time) const
{
    if (length <= 0 || time <= 0)
        return 0;
    // In a clip of 2 s, time 5 becomes 2 without looping and 1 with it. A looping clip at exactly
    // 2 is back at 0.
    if (!loop)
        return std::min<double>(time, length);
    return std::fmod(time, static_cast<double>(length));
}

void AnimationClip::Sample(GameObject& root, double time,
                           const std::function<void(const std::string&)>& report) const
{
    // The wrap is done in double and narrowed afterwards, so a long running time keeps its
    // precision.
    const float at = static_cast<float>(ClipTime(time));
    for (const Track& track : tracks) {
        GameObject* object = &root;
        for (const std::string& name : track.names) {
            Transform* child = object->transform().Find(name);
            if (!child) {
                object = nullptr;
                break;
            }
            object = &child->gameObject();
        }
        if (!object) {
            // A missing child skips this track alone; the others are still applied.
            report("Animated object '" + track.path + "' not found under '" + root.Name() + "'");
            continue;
        }
        const bool applied = std::visit(
            [&](const auto& keys) {
                using Value = decltype(keys.front().value);
                // The value type picks the map, so a color track does not reach a float setter of
                // the same name.
                const auto* setter = AnimatedProperty::Find<Value>(track.property);
                if (!setter) {
                    report("Animated property '" + track.property + "' of this value type is not registered");
                    // True although nothing was written: the cause is already reported, and false
                    // would add the second report below.
                    return true;
                }
                return (*setter)(*object, Evaluate(keys, at));
            },
            track.keys);
        if (!applied)
            report("Animated property '" + track.property + "' found nothing to animate on '" + object->Name() + "'");
    }
}

} // namespace Engine
