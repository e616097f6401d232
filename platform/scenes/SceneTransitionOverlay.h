#pragma once
// The component behind SceneTransition: it lives on the overlay's own canvas, runs one transition
// and destroys its object at the end.

#include <string>

#include "platform/objects/Component.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Image.h"

namespace Engine {

class SceneTransitionOverlay : public Component {
public:
    void Begin(std::string sceneName, Image& overlay, float multiplier);
    const std::string& SceneName() const { return sceneName; }
    float Alpha() const { return alpha; }

private:
    Routine Run();
    // Moves the opacity towards `target` by the real time since the last step; true once it is there.
    bool StepTowards(float target);
    void SetAlpha(float value);

    std::string sceneName;
    Handle<Image> overlay;
    float multiplier = 1;
    float alpha = 0;
    double lastStep = 0;
};

} // namespace Engine
