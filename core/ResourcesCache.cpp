/*
 * Looks up templates and sprites by path through two function-local maps, one per kind. A getter
 * answers from its map when the path has an entry, otherwise it asks the platform service and
 * stores the answer before returning it. Both maps are emptied by Crear() and by their
 * process-state callbacks.
 */
#include "core/ResourcesCache.h"

#include "platform/services/ProcessState.h"
#include "platform/ui/SpriteAssets.h"
#include "platform/scenes/TemplateRegistry.h"

namespace CORE {

std::map<std::string, Engine::TemplateRef>& ResourcesCache::gameObjectsCache()
{
    static std::map<std::string, Engine::TemplateRef> cache;
    // What the template registry held; it forgets its templates with the world.
    static const Engine::ProcessState::Registration registration{"ResourcesCache templates", [] { cache.clear(); }};
    return cache;
}

std::map<std::string, Engine::SpriteRef>& ResourcesCache::spritesCache()
{
    static std::map<std::string, Engine::SpriteRef> cache;
    static const Engine::ProcessState::Registration registration{"ResourcesCache sprites", [] { cache.clear(); }};
    return cache;
}

Engine::TemplateRef ResourcesCache::GetGameObject(const std::string& path)
{
    auto& cache = gameObjectsCache();
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    // The right side runs first, so a Find that throws leaves no entry behind and the next call
    // asks again.
    return cache[path] = Engine::TemplateRegistry::Find(path);
}

Engine::SpriteRef ResourcesCache::GetSprite(const std::string& path)
{
    auto& cache = spritesCache();
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    return cache[path] = Engine::SpriteAssets::Load(path);
}

void ResourcesCache::Crear()
{
    gameObjectsCache().clear();
    spritesCache().clear();
}

} // namespace CORE
