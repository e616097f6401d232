#pragma once
// Clips everything below it to its rectangle (the viewport of a scroll view): nothing outside is
// drawn, and the pointer does not reach what lies outside.

#include <optional>

#include "platform/objects/Component.h"
#include "platform/ui/Texture.h"

namespace Engine {

class GameObject;

class RectMask : public Component {
public:
    // The screen rectangle that the masks above the object leave visible; none when nothing clips it.
    static std::optional<Rect> ClipRectFor(const GameObject& object);
    static bool IsVisibleAt(const GameObject& object, Vector2 screenPoint);
};

} // namespace Engine
