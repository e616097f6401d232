#pragma once
// Scenes are registered by name with a builder that creates their objects. Loading a scene takes
// effect at the next frame boundary: the objects of the current scene are destroyed (survivors stay),
// then the builder runs and the new scene becomes the active one.

#include <functional>
#include <string>
#include <string_view>

#include "platform/events/Event.h"

namespace Engine {

class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(std::string name, Builder build);
    static bool IsRegistered(std::string_view name);
    // An unknown name is logged and ignored.
    static void LoadScene(std::string_view name);
    static const std::string& ActiveSceneName();
    static bool IsLoadPending();
    // Raised after a scene has been built, with its name.
    static Event<const std::string&>& SceneLoaded();

private:
    static void ApplyPendingLoad();
    static void Reset();
};

} // namespace Engine
