/*
 * Rebuilds the star row from the shared spawner and hands the stars back on clearing.
 */
#include "game/DifficultyPanel.h"

#include <algorithm>

#include "game/DifficultyStarSpawner.h"
#include "platform/objects/GameObject.h"

void DifficultyPanel::SetDifficulty(int difficulty)
{
    // Loops over a copy of the child list, so destroying children cannot disturb the iteration.
    for (Engine::GameObject* child : std::vector<Engine::GameObject*>(gameObject().Children()))
        Engine::Destroy(child);
    // A difficulty of 45 gives 30 stars; zero or less gives none.
    const int stars = std::min(difficulty, MaxStars);
    for (int i = 0; i < stars; ++i) {
        Engine::Image* star = DifficultyStarSpawner::Instance().Get();
        if (!star)
            continue;
        star->transform().SetParent(&transform(), false);
        star->transform().SetLocalScale(Engine::Vector3::One());
    }
}

void DifficultyPanel::Clear() { DifficultyStarSpawner::Instance().ReturnAll(); }
