/*
 * Turns the preview events into a dot: a shown preview is reduced to this indicator's own delta,
 * the delta to a diameter, and the diameter to the dot's size and visibility. Hiding, answering
 * and Start all end in OnHidden, which resets the stored diameter and the dot object together.
 */
#include "game/IndicatorPreviewDot.h"

#include <cstdlib>

#include "hub/ActionController.h"
#include "game/Indicator.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/RectTransform.h"

float IndicatorPreviewDot::Diameter(int move)
{
    // The sign is dropped, so -2 and 2 both give 42, and moves of 3 or more share 56.
    switch (std::abs(move)) {
    case 0:
        return 0;
    case 1:
        return 28;
    case 2:
        return 42;
    default:
        return 56;
    }
}

void IndicatorPreviewDot::Awake()
{
    connections += ActionController::AnswerPreviewShown.Subscribe(this, &IndicatorPreviewDot::OnShown);
    connections += ActionController::AnswerPreviewHidden.Subscribe(this, &IndicatorPreviewDot::OnHidden);
    connections += ActionController::AnswerButtonPressed.Subscribe(this, &IndicatorPreviewDot::OnAnswered);
}

void IndicatorPreviewDot::Start() { OnHidden(); }

void IndicatorPreviewDot::OnDestroy() { connections.DisconnectAll(); }

bool IndicatorPreviewDot::IsShown() const
{
    const Engine::Image* dot = m_Dot.Get();
    return dot && dot->gameObject().ActiveSelf();
}

void IndicatorPreviewDot::OnShown(IndicatorsValues values)
{
    const Indicator* indicator = m_Indicator.Get();
    Engine::Image* dot = m_Dot.Get();
    if (!indicator || !dot)
        return;
    const float diameter = Diameter(values.GetIndicatorValue(indicator->Type()));
    shownDiameter = diameter;
    // A delta of 0 gives diameter 0, which also switches off a dot left from the preview of
    // another answer.
    dot->gameObject().SetActive(diameter > 0);
    if (diameter > 0)
        Engine::RectOf(dot->gameObject()).SetSizeDelta({diameter, diameter});
}

void IndicatorPreviewDot::OnAnswered(IndicatorsValues, Direction) { OnHidden(); }

void IndicatorPreviewDot::OnHidden()
{
    shownDiameter = 0;
    if (Engine::Image* dot = m_Dot.Get())
        dot->gameObject().SetActive(false);
}
