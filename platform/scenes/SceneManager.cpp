/*
 * Scenes change in two steps. LoadScene only notes the name of a registered scene;
 * ApplyPendingLoad, which the World calls through the hook set by Register, later carries it out:
 * old roots go, the active name changes, the builder runs, listeners are told. Builders, pending
 * name and active name share one state, which Reset puts back to its start.
 */
#include "platform/scenes/SceneManager.h"

#include <map>
#include <optional>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/objects/World.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

struct Scenes {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    // A later request overwrites an earlier one, so of two LoadScene calls before the swap only
    // the last takes effect.
    std::optional<std::string> pending;
    std::string active = "Untitled";
};

Scenes& State()
{
    static Scenes scenes;
    return scenes;
}

} // namespace

void SceneManager::Register(std::string name, Builder build)
{
    // Nothing can be loaded, and nothing needs forgetting, before the first scene is registered.
    static const bool hooked = [] {
        World::SetSceneHooks({[] { ApplyPendingLoad(); }, [] { Reset(); }});
        return true;
    }();
    (void)hooked;
    State().builders[std::move(name)] = std::move(build);
}

bool SceneManager::IsRegistered(std::string_view name) { return State().builders.count(name) > 0; }

void SceneManager::LoadScene(std::string_view name)
{
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: no scene of that name is registered");
        return;
    }
    State().pending = std::string(name);
}

const std::string& SceneManager::ActiveSceneName() { return State().active; }

bool SceneManager::IsLoadPending() { return State().pending.has_value(); }

Event<const std::string&>& SceneManager::SceneLoaded()
{
    static Event<const std::string&> loaded;
    static const ProcessState::Registration registration{"SceneManager::SceneLoaded", [] { loaded.DisconnectAll(); }};
    return loaded;
}

void SceneManager::ApplyPendingLoad()
{
    auto& state = State();
    if (!state.pending)
        return;
    const std::string name = std::move(*state.pending);
    // The request is cleared before objects are destroyed or built, so a LoadScene made by that
    // code stays pending for the next call instead of being wiped here.
    state.pending.reset();

    std::vector<GameObject*> leaving;
    for (GameObject* root : World::Roots())
        if (!root->SurvivesSceneLoads())
            leaving.push_back(root);
    World::DestroyNow(leaving);

    World::SetActiveScene(0, name);
    state.active = name;
    const Builder build = state.builders.find(name)->second; // a copy: the builder may register scenes
    {
        World::ConstructionScope scope;
        try {
            build();
        } catch (const std::exception& error) {
            // A builder that throws a std::exception leaves its scene the active one, and
            // SceneLoaded is still raised.
            Log::Error("Exception while building scene '" + name + "': " + error.what());
        }
    }
    SceneLoaded().Raise(name);
}

void SceneManager::Reset()
{
    auto& state = State();
    state.builders.clear();
    state.pending.reset();
    state.active = "Untitled";
}

} // namespace Engine
