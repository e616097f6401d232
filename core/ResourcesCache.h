#pragma once
// Shipped templates and sprites by path, each loaded at most once. A path that found nothing is
// remembered as absent too and is not looked up again until Crear() empties the caches.

#include <map>
#include <string>

#include "platform/scenes/Template.h"
#include "platform/ui/Texture.h"

namespace CORE {

class ResourcesCache {
public:
    ResourcesCache() = delete;

    // The template registered under the path (platform TemplateRegistry), or nullptr.
    static Engine::TemplateRef GetGameObject(const std::string& path);
    // The sprite shipped under the path (platform SpriteAssets), or nullptr.
    static Engine::SpriteRef GetSprite(const std::string& path);
    static void Crear();

private:
    static std::map<std::string, Engine::TemplateRef>& gameObjectsCache();
    static std::map<std::string, Engine::SpriteRef>& spritesCache();
};

} // namespace CORE
