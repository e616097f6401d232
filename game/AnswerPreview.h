#pragma once
// Put on an answer button: while the pointer is over it (a mouse hovering, a finger holding it) the
// indicators the answer moves are marked (IndicatorPreviewDot), how much but never which way. The
// keyboard's pick of an answer shows the same through Show and Hide. Nothing is shown while the
// player has turned the preview off in the settings.

#include "hub/IndicatorsValues.h"
#include "platform/objects/Component.h"
#include "platform/ui/PointerEvents.h"

class AnswerPreview : public Engine::Component, public Engine::IPointerEnterHandler, public Engine::IPointerExitHandler {
public:
    static void Show(const IndicatorsValues& values);
    static void Hide();

    void OnPointerEnter(const Engine::PointerEventData& data) override;
    void OnPointerExit(const Engine::PointerEventData& data) override;

protected:
    // A button parked or destroyed under the pointer takes its marks with it.
    void OnDisable() override;

private:
    bool showing = false;
};
