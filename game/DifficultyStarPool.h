/*
 * Ties the generic object pool to difficulty stars, adding no members.
 */
#pragma once

#include "core/ObjectPool.h"
#include "game/DifficultyStarPoolObject.h"

class DifficultyStarPool : public CORE::ObjectPool<DifficultyStarPool, DifficultyStarPoolObject> {};
