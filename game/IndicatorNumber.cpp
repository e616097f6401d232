/*
 * Keeps a label's text equal to an indicator's value by comparing the two on every frame and
 * rewriting the text when they differ. The settings event and Start both go through
 * OnNumbersState, which switches the label object and forces a redraw.
 */
#include "game/IndicatorNumber.h"

#include <string>

#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "game/Indicator.h"
#include "platform/objects/GameObject.h"

void IndicatorNumber::Awake()
{
    numbersState = ActionController::ChangeIndicatorNumbersState.Subscribe(this, &IndicatorNumber::OnNumbersState);
}

void IndicatorNumber::OnDestroy() { numbersState.Disconnect(); }

void IndicatorNumber::Start() { OnNumbersState(PlayerData::IsIndicatorNumbersOn()); }

void IndicatorNumber::OnNumbersState(bool isOn)
{
    shown = isOn;
    // Indicator values are clamped to 0 and above, so -1 matches none of them and the Update below
    // writes the text even when the value has not moved.
    lastShown = -1;
    if (Engine::RichText* label = m_Label.Get())
        label->gameObject().SetActive(isOn);
    Update();
}

void IndicatorNumber::Update()
{
    // The value changes at once on an answer while its bar moves on; the number follows the value.
    const Indicator* indicator = m_Indicator.Get();
    Engine::RichText* label = m_Label.Get();
    if (!shown || !indicator || !label || indicator->CurrentValue() == lastShown)
        return;
    lastShown = indicator->CurrentValue();
    label->SetText(std::to_string(lastShown));
}
