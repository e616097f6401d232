#pragma once
// The one place that sets the scene-configured (m_) fields of the game's components: scene builders
// and tests configure components through it, and the fields stay private to everyone else.

#include "game/DifficultyStarSpawner.h"

struct SceneSetup {
    static void Configure(DifficultyStarSpawner& spawner, Engine::TemplateRef star) { spawner.m_DifficultyStar = std::move(star); }
};
