#pragma once

#include "platform/ui/TextGraphic.h"

namespace CORE::Extensions::TextExtensions {

// Replaces the alpha of the label's colour, keeping red, green and blue. Plain and rich-text labels alike.
inline void SetAlpha(Engine::TextGraphic& text, float alpha)
{
    Engine::Color color = text.GetColor();
    color.a = alpha;
    text.SetColor(color);
}

} // namespace CORE::Extensions::TextExtensions
