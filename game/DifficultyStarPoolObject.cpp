/*
 * Caches a pooled star's Image, activates the star on waking and parks it under its pool on
 * sleeping.
 */
#include "game/DifficultyStarPoolObject.h"

#include "game/DifficultyStarPool.h"
#include "game/PoolParking.h"

void DifficultyStarPoolObject::SetReferences()
{
    // With no live instance, DifficultyStar keeps its earlier value.
    if (Engine::GameObject* object = instance.Get())
        DifficultyStar = object->GetComponent<Engine::Image>();
}

void DifficultyStarPoolObject::WakeUp()
{
    if (Engine::GameObject* object = instance.Get())
        object->SetActive(true);
}

void DifficultyStarPoolObject::Sleep() { ParkUnderPool(instance.Get(), objectPool.Get()); }
