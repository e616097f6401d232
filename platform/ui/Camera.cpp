/*
 * Resolves the aspect ratio, giving 1 when the screen reports no height.
 */
#include "platform/ui/Camera.h"

#include "platform/ui/Screen.h"

namespace Engine {

float Camera::Aspect() const
{
    if (aspect > 0)
        return aspect;
    const int height = Screen::Height();
    return height > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(height) : 1.0f;
}

// Zero or less returns to following the screen.
void Camera::SetAspect(float value) { aspect = value > 0 ? value : 0; }

} // namespace Engine
