#pragma once
// The one place that sets the scene-configured (m_) fields of the game's components: scene builders
// and tests configure components through it, and the fields stay private to everyone else. Build the
// object inside a World::ConstructionScope and configure it there, so its creation hooks see the fields.

#include <string>
#include <utility>
#include <vector>

#include "core/FrameAnimator.h"
#include "core/UI/CustomButton.h"
#include "core/UI/Dialog.h"
#include "game/DifficultyStarSpawner.h"
#include "platform/SpriteRenderer.h"

struct SceneSetup {
    static void Configure(DifficultyStarSpawner& spawner, Engine::TemplateRef star) { spawner.m_DifficultyStar = std::move(star); }

    static void Configure(CORE::FrameAnimator& animator, Engine::SpriteRenderer* spriteRenderer,
                          std::vector<CORE::FrameAnimation> frameAnimations)
    {
        animator.m_SpriteRenderer = spriteRenderer;
        animator.m_FrameAnimations = std::move(frameAnimations);
    }

    static void Configure(CORE::UI::CustomButton& button, std::string buttonName)
    {
        button.m_ButtonName = std::move(buttonName);
    }

    static void Configure(CORE::UI::Dialog& dialog, std::string dialogName)
    {
        dialog.m_DialogName = std::move(dialogName);
    }
};
