#pragma once
// Templates reachable by a resource path ("Popups/Damage"), the way shipped prefabs are loaded by
// path. Scene code and subsystems register their templates at start-up; World::Reset forgets them,
// as it forgets scenes.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scenes/Template.h"

namespace Engine {

class TemplateRegistry {
public:
    // Registers the template under the path, replacing one registered there before. An empty path
    // or template is refused with a warning.
    static void Register(std::string path, TemplateRef value);
    static void Unregister(std::string_view path);
    // The template registered under the path, or nullptr.
    static TemplateRef Find(std::string_view path);
    static std::vector<std::string> Paths();
    static void Clear();
};

} // namespace Engine
