#pragma once
// Sprites shipped as pictures in the assets folder's resources/, found by their path below that
// folder without extension ("Icons/finance" finds resources/Icons/finance.png). The sprite covers the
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
