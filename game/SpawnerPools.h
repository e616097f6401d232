#pragma once
// The pool a spawner makes on its first Get: an empty object of the given name under the spawner,
// carrying the pool component, with the spawner's template and no objects made in advance.

#include <string>

#include "platform/objects/GameObject.h"
#include "platform/base/Object.h"
#include "platform/scenes/Template.h"

template <class TPool>
TPool& EnsurePool(Engine::Handle<TPool>& pool, Engine::Component& spawner, const char* name,
                  const Engine::TemplateRef& templateRef)
{
    if (TPool* existing = pool.Get())
        return *existing;
    Engine::GameObject* object = Engine::GameObject::Create(name, spawner.transform());
    TPool* made = object->AddComponent<TPool>();
    made->template_ = templateRef;
    made->initialPoolCount = 0;
    pool = made;
    return *made;
}
