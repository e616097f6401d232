#pragma once
// A clip: tracks of keyframed properties over a length of time, and events at times of it.
//
//   AnimationClip leave(0.4f);
//   leave.AddLocalPositionTrack("", {{0, {0, 0, 0}}, {0.4f, {900, 0, 0}, Ease::InQuad}})
//       .AddFloatTrack("Panel", "CanvasGroup.alpha", {{0, 1.0f}, {0.4f, 0.0f}})
//       .AddEvent(0.4f, "DestroyPanel");
//
// A track addresses an object by its path below the animator's object ("" is that object itself,
// "Panel/Title" a grandchild) and a property registered with AnimatedProperty. Between keyframes the
// value moves along the later keyframe's ease (linear unless given); before the first and after the
// last keyframe it holds. Named events go to the AnimationEventReceiver components of the animator's
// object; callback events are called with the animator.

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/tweens/Ease.h"
#include "platform/base/Math.h"

namespace Engine {

class Animator;
class GameObject;

template <class T> struct Keyframe {
    float time = 0;
    T value{};
    Ease ease = Ease::Linear; // the way from the previous keyframe to this one
};

class AnimationClip {
public:
    struct Event {
        float time = 0;
        std::string name;                       // delivered to the receivers, or
        std::function<void(Animator&)> callback; // called
    };

    explicit AnimationClip(float length = 0, bool loop = false);

    float Length() const { return length; }
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }

    AnimationClip& AddFloatTrack(std::string path, std::string property, std::vector<Keyframe<float>> keys);
    AnimationClip& AddVector3Track(std::string path, std::string property, std::vector<Keyframe<Vector3>> keys);
    AnimationClip& AddColorTrack(std::string path, std::string property, std::vector<Keyframe<Color>> keys);
    AnimationClip& AddLocalPositionTrack(std::string path, std::vector<Keyframe<Vector3>> keys);
    AnimationClip& AddLocalScaleTrack(std::string path, std::vector<Keyframe<Vector3>> keys);
    AnimationClip& AddLocalEulerAnglesTrack(std::string path, std::vector<Keyframe<Vector3>> keys);

    // Times outside the clip are moved to its nearer end (logged).
    AnimationClip& AddEvent(float time, std::string name);
    AnimationClip& AddEvent(float time, std::function<void(Animator&)> callback);
    // In time order; events at the same time in the order they were added.
    const std::vector<Event>& Events() const { return events; }

    // Writes the pose at a time of the clip (wrapped for a looping clip, else clamped to its length)
    // onto the root and the objects below it. A path or property that cannot be found is reported.
    void Sample(GameObject& root, double time, const std::function<void(const std::string&)>& report) const;
    // The time within the clip for a time since the clip started.
    double ClipTime(double time) const;

private:
    struct Track {
        std::string path;
        std::vector<std::string> names; // the path's parts
        std::string property;
        std::variant<std::vector<Keyframe<float>>, std::vector<Keyframe<Vector3>>, std::vector<Keyframe<Color>>> keys;
    };
    template <class T> AnimationClip& AddTrack(std::string path, std::string property, std::vector<Keyframe<T>> keys);
    AnimationClip& AddEvent(Event event);

    float length;
    bool loop;
    std::vector<Track> tracks;
    std::vector<Event> events;
};

} // namespace Engine
