#pragma once
// Sprites shipped as pictures in the assets folder, found by their path without extension below
// resources/ or else below the assets folder itself ("sprites/card" finds sprites/card.png). The sprite covers the
// whole picture; its pixels are read when something draws it.

#include <string_view>

#include "platform/ui/Texture.h"

namespace Engine {

class SpriteAssets {
public:
    // The sprite, or nullptr when no picture by that path is shipped (not logged: callers probe paths)
    // or the path is not a plain relative one (logged).
    static SpriteRef Load(std::string_view path);
};

} // namespace Engine
