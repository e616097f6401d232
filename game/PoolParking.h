#pragma once
// How the game's pool wrappers park their object: back under the pool's own object, keeping its local
// placement, then deactivated.

#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"

inline void ParkUnderPool(Engine::GameObject* object, Engine::Component* pool)
{
    if (!object)
        return;
    if (pool)
        object->transform().SetParent(&pool->transform(), false);
    object->SetActive(false);
}
