#pragma once

#include "platform/ui/SpriteRenderer.h"

namespace CORE::Extensions::SpriteRendererExtensions {

// Replaces the alpha of the renderer's colour, keeping red, green and blue.
inline void SetAlpha(Engine::SpriteRenderer& spriteRenderer, float alpha)
{
    Engine::Color color = spriteRenderer.GetColor();
    color.a = alpha;
    spriteRenderer.SetColor(color);
}

} // namespace CORE::Extensions::SpriteRendererExtensions
