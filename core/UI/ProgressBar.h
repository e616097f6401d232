#pragma once
// A minimal bar: the fill rectangle's width follows the progress, its height stays.

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/RectTransform.h"

struct SceneSetup;

namespace CORE::UI {

class ProgressBar : public Engine::Component {
public:
    // The fill's size becomes (clamp(progress, 0, 1) × full width, full height).
    void ChangeProgress(float progress);

protected:
    // Takes the fill's full size.
    void Awake() override;

private:
    friend struct ::SceneSetup;
    Engine::Handle<Engine::RectTransform> m_Progress;

    float width = 0;
    float height = 0;
};

} // namespace CORE::UI
