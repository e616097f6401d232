/*
 * Maps resource paths to shared templates in one function-local registry. The first call that
 * reaches it also registers its clearing with ProcessState, so the methods need no set-up call.
 */
#include "platform/scenes/TemplateRegistry.h"

#include <map>

#include "platform/services/Log.h"
#include "platform/objects/World.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

struct Registry {
    std::map<std::string, TemplateRef, std::less<>> templates;
};

Registry& State()
{
    static Registry registry;
    static const ProcessState::Registration registration{"TemplateRegistry", ProcessState::Scope::World,
                                                         [] { TemplateRegistry::Clear(); }};
    return registry;
}

} // namespace

void TemplateRegistry::Register(std::string path, TemplateRef value)
{
    // Checked before the map is touched, so passing a null template leaves an entry already under
    // that path in place.
    if (path.empty() || !value) {
        Log::Warning("TemplateRegistry: refused to register " +
                     (path.empty() ? std::string("a template without a path") : "nothing under '" + path + "'"));
        return;
    }
    State().templates[std::move(path)] = std::move(value);
}

void TemplateRegistry::Unregister(std::string_view path)
{
    auto& templates = State().templates;
    if (auto it = templates.find(path); it != templates.end())
        templates.erase(it);
}

TemplateRef TemplateRegistry::Find(std::string_view path)
{
    const auto& templates = State().templates;
    auto it = templates.find(path);
    // The caller gets its own shared reference, so the template outlives a later Unregister,
    // replacement or Clear.
    return it == templates.end() ? nullptr : it->second;
}

std::vector<std::string> TemplateRegistry::Paths()
{
    std::vector<std::string> paths;
    // The map is ordered by key, so paths come out sorted, not in order of registration.
    for (const auto& [path, value] : State().templates)
        paths.push_back(path);
    return paths;
}

void TemplateRegistry::Clear() { State().templates.clear(); }

} // namespace Engine
