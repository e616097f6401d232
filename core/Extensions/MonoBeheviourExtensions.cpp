/*
 * Delays an action by wrapping it in a coroutine that waits once and then calls it, started on the
 * given component. The public functions differ only in the wait they pick, and each moves the
 * action into the routine's parameter.
 */
#include "core/Extensions/MonoBeheviourExtensions.h"

namespace CORE::Extensions::MonoBeheviourExtensions {
namespace {

// Parameters are taken by value: the routine's frame keeps its own copies.
Engine::Routine NextFrame(std::function<void()> action)
{
    // The action is tested after the wait because calling an empty std::function throws
    // std::bad_function_call; with an empty one the routine just ends.
    co_await Engine::WaitForNextFrame();
    if (action)
        action();
}

Engine::Routine AfterSeconds(std::function<void()> action, float time)
{
    co_await Engine::WaitForSeconds(time);
    if (action)
        action();
}

Engine::Routine AfterRealSeconds(std::function<void()> action, float time)
{
    co_await Engine::WaitForSecondsRealtime(time);
    if (action)
        action();
}

} // namespace

Engine::RoutineHandle Invoke(Engine::Component& component, std::function<void()> action)
{
    return component.StartRoutine(NextFrame(std::move(action)));
}

Engine::RoutineHandle Invoke(Engine::Component& component, std::function<void()> action, float time)
{
    return component.StartRoutine(AfterSeconds(std::move(action), time));
}

Engine::RoutineHandle InvokeRealtime(Engine::Component& component, std::function<void()> action)
{
    return component.StartRoutine(AfterRealSeconds(std::move(action), 0));
}

Engine::RoutineHandle InvokeRealtime(Engine::Component& component, std::function<void()> action, float time)
{
    return component.StartRoutine(AfterRealSeconds(std::move(action), time));
}

} // namespace CORE::Extensions::MonoBeheviourExtensions
