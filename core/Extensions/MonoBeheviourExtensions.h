#pragma once
// Deferred calls on a component. Each call runs as a routine of the given component, so it is dropped
// when the component is destroyed or its object deactivated before the moment comes. Even a wait of
// 0 seconds runs the action on a later frame, never at once.
//
//   MonoBeheviourExtensions::Invoke(*this, [this] { Rebuild(); });          // next frame
//   MonoBeheviourExtensions::Invoke(*this, [this] { Hide(); }, 1.5f);       // after 1.5 s of game time
//   MonoBeheviourExtensions::InvokeRealtime<std::string>(*this, show, name, 0.2f); // real time, one argument

#include <functional>
#include <type_traits>

#include "platform/objects/Component.h"
#include "platform/routines/Routine.h"

namespace CORE::Extensions::MonoBeheviourExtensions {

// On the next frame.
Engine::RoutineHandle Invoke(Engine::Component& component, std::function<void()> action);
// After `time` seconds of game (scaled) time.
Engine::RoutineHandle Invoke(Engine::Component& component, std::function<void()> action, float time);
// After a real-time wait of 0 seconds: on the next frame.
Engine::RoutineHandle InvokeRealtime(Engine::Component& component, std::function<void()> action);
// After `time` seconds of real time, whatever the time scale.
Engine::RoutineHandle InvokeRealtime(Engine::Component& component, std::function<void()> action, float time);

// The same four with an argument handed to a one-argument action at that moment.
template <class T>
Engine::RoutineHandle Invoke(Engine::Component& component, std::type_identity_t<std::function<void(T)>> action, T arg)
{
    return Invoke(component, [action = std::move(action), arg = std::move(arg)] { action(arg); });
}
template <class T>
Engine::RoutineHandle Invoke(Engine::Component& component, std::type_identity_t<std::function<void(T)>> action, T arg,
                             float time)
{
    return Invoke(component, [action = std::move(action), arg = std::move(arg)] { action(arg); }, time);
}
template <class T>
Engine::RoutineHandle InvokeRealtime(Engine::Component& component, std::type_identity_t<std::function<void(T)>> action,
                                     T arg)
{
    return InvokeRealtime(component, [action = std::move(action), arg = std::move(arg)] { action(arg); });
}
template <class T>
Engine::RoutineHandle InvokeRealtime(Engine::Component& component, std::type_identity_t<std::function<void(T)>> action,
                                     T arg, float time)
{
    return InvokeRealtime(component, [action = std::move(action), arg = std::move(arg)] { action(arg); }, time);
}

} // namespace CORE::Extensions::MonoBeheviourExtensions
