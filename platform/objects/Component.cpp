/*
 * Forwards a component's requests: name and transform come from its owner, enabling goes through
 * World, and routines through detail::Routines.
 */
#include "platform/objects/Component.h"

#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"

namespace Engine {

Component::~Component() = default;

// The owner is null during construction, so constructors cannot use this or Name().
Transform& Component::transform() const { return owner->transform(); }

const std::string& Component::Name() const { return owner->Name(); }

void Component::SetEnabled(bool value)
{
    if (enabled == value)
        return;
    // Stored first, since the refresh receives only the component.
    enabled = value;
    World::RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return enabledState; }

// The enabled flag is not consulted: a disabled component on an active object still accepts
// routines.
bool Component::AcceptsRoutines() const { return owner->ActiveInHierarchy() && !destroyHooksRun; }

RoutineHandle Component::StartRoutine(Routine routine, std::string name)
{
    return detail::Routines::Start(*this, std::move(routine), std::move(name));
}

void Component::StopRoutine(const RoutineHandle& routine) { detail::Routines::Stop(routine.Id()); }

void Component::StopRoutine(std::string_view name) { detail::Routines::StopNamed(*this, name); }

void Component::StopAllRoutines()
{
    if (RoutineCount() > 0)
        detail::Routines::StopAll(*this);
}

} // namespace Engine
