/*
 * Starts at most one fade at a time. Fade turns a request down before it creates objects, then
 * builds a canvas with a full-screen image and a SceneTransitionOverlay, and hands over to that
 * component's Begin. IsRunning and OverlayAlpha read from the handle to that component, so no
 * separate flag has to be kept in step.
 */
#include "platform/scenes/SceneTransition.h"

#include <cmath>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/scenes/SceneManager.h"
#include "platform/scenes/SceneTransitionOverlay.h"
#include "platform/objects/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/services/ProcessState.h"

namespace Engine {

namespace {

// Nothing here empties the handle when a fade ends; IsRunning relies on it reading as empty once
// the overlay has destroyed itself.
Handle<SceneTransitionOverlay>& Running()
{
    static Handle<SceneTransitionOverlay> running;
    static const ProcessState::Registration registration{"SceneTransition", [] { running = {}; }};
    return running;
}

} // namespace

bool SceneTransition::Fade(const std::string& sceneName, Color color, float multiplier)
{
    if (SceneTransitionOverlay* running = Running().Get()) {
        Log::Warning("Scene transition to '" + sceneName + "' ignored: the transition to '" + running->SceneName() +
                     "' is still running");
        return false;
    }
    if (!SceneManager::IsRegistered(sceneName)) {
        Log::Error("Scene transition to '" + sceneName + "' ignored: no scene of that name is registered");
        return false;
    }
    // Catches zero, negative, infinite and NaN speeds. At 1 the opacity takes one second each way;
    // at 0 it would never become opaque.
    if (!std::isfinite(multiplier) || multiplier <= 0) {
        Log::Warning("Scene transition to '" + sceneName + "': the speed multiplier " + std::to_string(multiplier) +
                     " is not a positive number; using 1");
        multiplier = 1;
    }

    GameObject* root = GameObject::Create("SceneTransition");
    DontDestroyOnLoad(root);
    SceneTransitionOverlay* transition = nullptr;
    Image* overlay = nullptr;
    {
        World::ConstructionScope scope;
        Canvas* canvas = root->AddComponent<Canvas>();
        canvas->SetSortingOrder(SortingOrder);
        canvas->SetMatchMode(Canvas::ScreenMatchMode::Expand);
        GameObject* cover = GameObject::Create("Overlay", root->transform());
        RectTransform& rect = RectOf(*cover);
        // Anchors in opposite corners plus a zero size delta stretch the cover over the whole
        // canvas, whatever its size.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        overlay = cover->AddComponent<Image>();
        overlay->SetColor({color.r, color.g, color.b, 0});
        transition = root->AddComponent<SceneTransitionOverlay>();
    }
    // Set before Begin, so code that Begin runs already finds IsRunning true.
    Running() = transition;
    transition->Begin(sceneName, *overlay, multiplier);
    return true;
}

bool SceneTransition::IsRunning() { return static_cast<bool>(Running()); }

float SceneTransition::OverlayAlpha()
{
    const SceneTransitionOverlay* running = Running().Get();
    return running ? running->Alpha() : 0.0f;
}

} // namespace Engine
