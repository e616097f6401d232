/*
 * Runs a looping sprite animation as a coroutine whose handle is kept in `playing`. Starting finds
 * an animation by name and gives a copy to the routine, which changes the sprite once per time
 * step; stopping ends the routine and clears the handle.
 */
#include "core/FrameAnimator.h"

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"

namespace CORE {

bool FrameAnimator::StartAnimation(const std::string& name)
{
    // Comes before the search, so an unknown name also ends the current animation.
    StopAnimation();
    for (const FrameAnimation& animation : m_FrameAnimations) {
        if (animation.Name == name) {
            playing = StartRoutine(sartAnimation(animation), "FrameAnimation");
            return true;
        }
    }
    return false;
}

Engine::Routine FrameAnimator::sartAnimation(FrameAnimation frameAnimation)
{
    Engine::SpriteRenderer* renderer = m_SpriteRenderer.Get();
    if (!renderer) {
        Engine::Log::Warning("FrameAnimator on '" + Name() + "': no sprite renderer to play '" + frameAnimation.Name +
                             "' on");
        co_return;
    }
    renderer->SetColor(frameAnimation.Color);
    const std::size_t count = frameAnimation.Sprites.size();
    std::size_t frame = 0;
    while (count > 0) {
        // Fetched again after each wait, since the renderer may be gone by then.
        renderer = m_SpriteRenderer.Get();
        if (!renderer)
            co_return; // the renderer went away while playing
        renderer->SetSprite(frameAnimation.Sprites[frame]);
        // With 3 frames the index runs 0, 1, 2, 0.
        frame = frame + 1 == count ? 0 : frame + 1;
        co_await Engine::WaitForSeconds(frameAnimation.TimeStep);
    }
}

void FrameAnimator::StopAnimation()
{
    if (playing.IsRunning())
        StopRoutine(playing);
    playing = {};
}

} // namespace CORE
