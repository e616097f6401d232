/*
 * Creates the star pool on demand and lends images from it. ReturnAll before the first Get does
 * nothing, because it never creates a pool.
 */
#include "game/DifficultyStarSpawner.h"

#include "game/DifficultyStarPool.h"
#include "game/SpawnerPools.h"

Engine::Image* DifficultyStarSpawner::Get()
{
    if (!m_DifficultyStar)
        return nullptr;
    DifficultyStarPool& starPool = EnsurePool(pool, *this, "DifficultyButtonPool", m_DifficultyStar);
    DifficultyStarPoolObject* star = starPool.Pop();
    return star ? star->DifficultyStar.Get() : nullptr;
}

void DifficultyStarSpawner::ReturnAll()
{
    if (DifficultyStarPool* starPool = pool.Get())
        starPool->PushAll();
}
