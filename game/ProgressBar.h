#pragma once
// The indicator's bar: a fill image over the indicator's icon whose fill amount is the empty part of
// the indicator, moved towards a new amount over 1 / speed seconds, one step per frame.

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Image.h"

struct SceneSetup;

class ProgressBar : public Engine::Component {
public:
    // The bar's own image shows the icon (aspect kept); the bar starts empty.
    void Create(const Engine::SpriteRef& icon);
    // Empty (fill amount 1); stops the bar's own routines.
    void Clear();
    // Draws the empty part as this picture (the icon's grey variant), aspect kept like the icon's, so
    // the empty part has the icon's shape rather than the bar's rectangle. Null keeps the fill image's own.
    void SetEmptyPicture(const Engine::SpriteRef& picture);
    // Moves the fill amount from where it stands towards `progress`; the caller runs it. Ends once a
    // whole animation's time has passed, with the amount of the last frame before that, so the target
    // itself is approached within one frame's step rather than written.
    Engine::Routine ChangeProgress(float progress);

    float Speed() const { return speed; }
    // A rate of 0 or below would never finish an animation; it is refused with a warning.
    void SetSpeed(float value);

protected:
    void Awake() override;

private:
    friend struct SceneSetup;
    Engine::Handle<Engine::Image> m_Progress;

    Engine::Handle<Engine::Image> mask;
    float speed = 1;
    float currentProgress = 0;
};
