/*
 * Drives one transition as a routine: raise the opacity to 1, request the scene, wait until the
 * load is no longer pending, lower the opacity to 0, then destroy the object. Begin has to store
 * its values before it starts the routine, which reads them.
 */
#include "platform/scenes/SceneTransitionOverlay.h"

#include <algorithm>

#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/time/Time.h"

namespace Engine {

void SceneTransitionOverlay::Begin(std::string name, Image& image, float speed)
{
    sceneName = std::move(name);
    overlay = &image;
    multiplier = speed;
    StartRoutine(Run(), "SceneTransition");
}

Routine SceneTransitionOverlay::Run()
{
    SetAlpha(0);
    lastStep = Time::RealtimeSinceStartup();
    do
        co_await WaitForNextFrame();
    while (!StepTowards(1));

    SceneManager::LoadScene(sceneName);
    co_await WaitWhile([] { return SceneManager::IsLoadPending(); });

    // The load took a frame of its own; the fade away counts from the new scene's first frame.
    lastStep = Time::RealtimeSinceStartup();
    do
        co_await WaitForNextFrame();
    while (!StepTowards(0));
    Destroy(&gameObject());
}

bool SceneTransitionOverlay::StepTowards(float target)
{
    const double now = Time::RealtimeSinceStartup();
    // With a multiplier of 2, a frame 0.1 s after the last step moves the opacity by 0.2, say from
    // 0.3 to 0.5.
    const float step = static_cast<float>(now - lastStep) * multiplier;
    lastStep = now;
    SetAlpha(target > alpha ? std::min(target, alpha + step) : std::max(target, alpha - step));
    // The clamp above lands exactly on the target, so comparing floats for equality works.
    return alpha == target;
}

void SceneTransitionOverlay::SetAlpha(float value)
{
    alpha = value;
    if (Image* image = overlay.Get()) {
        Color color = image->GetColor();
        color.a = value;
        image->SetColor(color);
    }
}

} // namespace Engine
