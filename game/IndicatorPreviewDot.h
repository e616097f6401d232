#pragma once
// The mark on an indicator while an answer is weighed (AnswerPreview): a dot whose size tells how far
// the answer moves this indicator (a little, more, a lot), the same dot whichever way. No dot where
// the answer leaves the indicator alone. Gone once an answer is chosen.

#include "hub/Direction.h"
#include "hub/IndicatorsValues.h"
#include "platform/events/Connection.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/Image.h"

class Indicator;
struct SceneSetup;

class IndicatorPreviewDot : public Engine::Component {
public:
    // The dot's diameter, in canvas units, for a move of this size (0: no dot).
    static float Diameter(int move);
    bool IsShown() const;
    // The diameter of the dot shown (0: none).
    float ShownDiameter() const { return shownDiameter; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;
    void OnShown(IndicatorsValues values);
    void OnHidden();
    void OnAnswered(IndicatorsValues values, Direction direction);

    Engine::Handle<Indicator> m_Indicator;
    Engine::Handle<Engine::Image> m_Dot;

    Engine::ScopedConnections connections;
    float shownDiameter = 0;
};
