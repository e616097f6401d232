#pragma once
// Hands out the difficulty stars of the question card from a pool made on the first Get.

#include "core/SingletonGameObject.h"
#include "platform/base/Object.h"
#include "platform/scenes/Template.h"
#include "platform/ui/Image.h"

class DifficultyStarPool;
struct SceneSetup;

class DifficultyStarSpawner : public CORE::SingletonGameObject<DifficultyStarSpawner> {
public:
    // A star image, active; nothing when no star template is set.
    Engine::Image* Get();
    void ReturnAll();

private:
    friend struct SceneSetup;
    Engine::TemplateRef m_DifficultyStar;
    Engine::Handle<DifficultyStarPool> pool;
};
