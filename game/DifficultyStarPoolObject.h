/*
 * Ties a star image to its pool through the pool object's hooks for references, waking and
 * sleeping.
 */
#pragma once

#include "core/PoolObject.h"
#include "platform/base/Object.h"
#include "platform/ui/Image.h"

class DifficultyStarPool;

class DifficultyStarPoolObject : public CORE::PoolObject<DifficultyStarPool, DifficultyStarPoolObject> {
public:
    Engine::Handle<Engine::Image> DifficultyStar;

    void WakeUp() override;
    void Sleep() override;

protected:
    void SetReferences() override;
};
