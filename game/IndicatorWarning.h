#pragma once
// An indicator close to ending the reign calls for attention: while its value is above 0 and at
// most Threshold, the widget swells and shrinks a little, and the empty part of its meter glows red
// in the same beat. Back above the threshold it stands still in its own colours.

#include "platform/objects/Component.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/ui/Image.h"

class Indicator;
struct SceneSetup;

class IndicatorWarning : public Engine::Component {
public:
    static constexpr int Threshold = 3;
    // One swell and back, in seconds of game time.
    static constexpr float BeatSeconds = 0.9f;

    bool IsWarning() const { return warning; }

protected:
    void Start() override;
    void Update() override;

private:
    friend struct SceneSetup;
    void Show(float beat);

    Engine::Handle<Indicator> m_Indicator;
    Engine::Handle<Engine::Image> m_Empty;  // the meter's empty part
    Engine::Color m_EmptyColor;             // its colour at rest
    Engine::Color m_WarningColor;           // its colour at the height of a beat

    bool warning = false;
};
