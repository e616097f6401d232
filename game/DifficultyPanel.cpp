#include "game/DifficultyPanel.h"

#include "game/DifficultyStarSpawner.h"
#include "platform/objects/GameObject.h"

void DifficultyPanel::SetDifficulty(int difficulty)
{
    for (Engine::GameObject* child : std::vector<Engine::GameObject*>(gameObject().Children()))
        Engine::Destroy(child);
    for (int i = 0; i < difficulty; ++i) {
        Engine::Image* star = DifficultyStarSpawner::Instance().Get();
        if (!star)
            continue;
        star->transform().SetParent(&transform(), false);
        star->transform().SetLocalScale(Engine::Vector3::One());
    }
}

void DifficultyPanel::Clear() { DifficultyStarSpawner::Instance().ReturnAll(); }
