/*
 * Turns pointer events on an answer button into preview events on ActionController. The showing
 * flag ties a hide to an earlier accepted enter, so leaving a button that was ignored does not
 * clear marks shown by something else.
 */
#include "game/AnswerPreview.h"

#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "game/OptionButton.h"
#include "platform/objects/GameObject.h"

void AnswerPreview::Show(const IndicatorsValues& values)
{
    if (PlayerData::IsAnswerPreviewOn())
        ActionController::AnswerPreviewShown(values);
}

// The setting is not asked here, so marks already shown can still be removed after the preview is
// turned off.
void AnswerPreview::Hide() { ActionController::AnswerPreviewHidden(); }

void AnswerPreview::OnPointerEnter(const Engine::PointerEventData&)
{
    const OptionButton* option = gameObject().GetComponent<OptionButton>();
    const Engine::Button* button = option ? option->Button() : nullptr;
    // A card on its way out has dead buttons: its answers are no longer to be weighed.
    if (!option || !button || !button->IsInteractable())
        return;
    showing = true;
    Show(option->Info().Values);
}

void AnswerPreview::OnPointerExit(const Engine::PointerEventData&)
{
    if (!showing)
        return;
    showing = false;
    Hide();
}

void AnswerPreview::OnDisable()
{
    if (showing) {
        showing = false;
        Hide();
    }
}
