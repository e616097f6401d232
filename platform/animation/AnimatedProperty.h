#pragma once
// The properties that animation tracks write, by name. The transform's are built in; other layers
// register theirs, so that this layer needs not know them:
//
//   AnimatedProperty::Register<float>("CanvasGroup.alpha", [](GameObject& object, float alpha) {
//       auto* group = object.GetComponent<CanvasGroup>();
//       if (group)
//           group->SetAlpha(alpha);
//       return group != nullptr; // false: nothing to animate on this object (logged once per animator)
//   });
//
// Registering a name again replaces its setter. Values are float, Vector3 or Color.

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Math.h"

namespace Engine {

class GameObject;

class AnimatedProperty {
public:
    static constexpr const char* LocalPosition = "LocalPosition";       // Vector3
    static constexpr const char* LocalScale = "LocalScale";             // Vector3
    static constexpr const char* LocalEulerAngles = "LocalEulerAngles"; // Vector3, degrees

    template <class T> using Setter = std::function<bool(GameObject&, T)>;

    template <class T> static void Register(std::string name, Setter<T> setter);
    // The setter of that value type registered under the name, or nullptr.
    template <class T> static const Setter<T>* Find(std::string_view name);
};

} // namespace Engine
