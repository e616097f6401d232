#pragma once
// A sprite drawn in the world (outside any canvas) with a colour multiplied into it.

#include "platform/objects/Component.h"
#include "platform/base/Math.h"
#include "platform/ui/Texture.h"

namespace Engine {

class SpriteRenderer : public Component {
public:
    const SpriteRef& GetSprite() const { return sprite; }
    void SetSprite(SpriteRef value) { sprite = std::move(value); }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

private:
    SpriteRef sprite;
    Color color = Color::White();
};

} // namespace Engine
