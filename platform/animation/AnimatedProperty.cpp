/*
 * Keeps setters that apply an animated value to a game object, looked up by property name in a
 * separate table for float, Vector3 and Color. The vector table starts with the three transform
 * properties, the other two start empty. Register and Find pick the table by their type argument,
 * so a name registered for float is not found as a Vector3.
 */
#include "platform/animation/AnimatedProperty.h"

#include <map>

#include "platform/objects/GameObject.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

// The transparent comparison lets Find search with a string_view without building a string.
template <class T> using SetterMap = std::map<std::string, AnimatedProperty::Setter<T>, std::less<>>;

template <class T> SetterMap<T>& Setters();

// Used for both the first fill and the reset, so the transform properties are present again after
// either.
SetterMap<Vector3> BuiltInVectors()
{
    SetterMap<Vector3> setters;
    setters.emplace(AnimatedProperty::LocalPosition, [](GameObject& object, Vector3 value) {
        object.transform().SetLocalPosition(value);
        return true;
    });
    setters.emplace(AnimatedProperty::LocalScale, [](GameObject& object, Vector3 value) {
        object.transform().SetLocalScale(value);
        return true;
    });
    setters.emplace(AnimatedProperty::LocalEulerAngles, [](GameObject& object, Vector3 value) {
        object.transform().SetLocalEulerAngles(value);
        return true;
    });
    return setters;
}

template <> SetterMap<float>& Setters()
{
    static SetterMap<float> setters;
    static const ProcessState::Registration registration{"AnimatedProperty float setters", [] { setters.clear(); }};
    return setters;
}

template <> SetterMap<Vector3>& Setters()
{
    static SetterMap<Vector3> setters = BuiltInVectors();
    static const ProcessState::Registration registration{"AnimatedProperty vector setters",
                                                         [] { setters = BuiltInVectors(); }};
    return setters;
}

template <> SetterMap<Color>& Setters()
{
    static SetterMap<Color> setters;
    static const ProcessState::Registration registration{"AnimatedProperty colour setters", [] { setters.clear(); }};
    return setters;
}

} // namespace

template <class T> void AnimatedProperty::Register(std::string name, Setter<T> setter)
{
    // The last registration of a name wins, even over a built-in one, until the reset.
    Setters<T>().insert_or_assign(std::move(name), std::move(setter));
}

// An empty setter counts as not found. The pointer leads into the map: adding other names leaves
// it valid, while a reset destroys what it points to.
template <class T> const AnimatedProperty::Setter<T>* AnimatedProperty::Find(std::string_view name)
{
    const auto& setters = Setters<T>();
    auto it = setters.find(name);
    return it == setters.end() || !it->second ? nullptr : &it->second;
}

// The template bodies are visible only in this file, so another value type needs its own Setters
// specialisation and both instantiations here.
template void AnimatedProperty::Register<float>(std::string, Setter<float>);
template void AnimatedProperty::Register<Vector3>(std::string, Setter<Vector3>);
template void AnimatedProperty::Register<Color>(std::string, Setter<Color>);
template const AnimatedProperty::Setter<float>* AnimatedProperty::Find<float>(std::string_view);
template const AnimatedProperty::Setter<Vector3>* AnimatedProperty::Find<Vector3>(std::string_view);
template const AnimatedProperty::Setter<Color>* AnimatedProperty::Find<Color>(std::string_view);

} // namespace Engine
