#pragma once
// Plays sprite-frame animations on a sprite renderer: frames loop at their time step (game time) until
// stopped; the last frame shown stays. One animation plays at a time.

#include <string>
#include <vector>

#include "core/FrameAnimation.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/SpriteRenderer.h"

struct SceneSetup;

namespace CORE {

class FrameAnimator : public Engine::Component {
public:
    // Stops what plays and starts the first animation of that exact name; false when there is none.
    bool StartAnimation(const std::string& name);
    // The routine that plays one animation (loops until stopped; an animation without frames only
    // sets the colour).
    Engine::Routine sartAnimation(FrameAnimation frameAnimation);
    void StopAnimation();
    bool IsPlaying() const { return playing.IsRunning(); }

private:
    friend struct ::SceneSetup;
    Engine::Handle<Engine::SpriteRenderer> m_SpriteRenderer;
    std::vector<FrameAnimation> m_FrameAnimations;

    Engine::RoutineHandle playing;
};

} // namespace CORE
