#pragma once

#include "platform/ui/Image.h"

namespace CORE::Extensions::ImageExtensions {

// Replaces the alpha of the image's colour, keeping red, green and blue.
inline void SetAlpha(Engine::Image& image, float alpha)
{
    Engine::Color color = image.GetColor();
    color.a = alpha;
    image.SetColor(color);
}

} // namespace CORE::Extensions::ImageExtensions
