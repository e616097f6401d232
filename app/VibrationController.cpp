/*
 * Initialises vibration and subscribes to the answer event at start, then handles answers until it
 * is destroyed.
 */
#include "app/VibrationController.h"

#include "app/Vibration.h"
#include "data/PlayerData.h"
#include "game/ActionController.h"

void VibrationController::Start()
{
    // An instance that is not the registered one stays unsubscribed, so one answer does not
    // vibrate twice.
    if (!IsRegisteredInstance())
        return;
    Vibration::Init();
    answers = ActionController::AnswerButtonPressed.Subscribe(this, &VibrationController::OnAnswer);
}

void VibrationController::OnDestroy() { answers.Disconnect(); }

void VibrationController::OnAnswer(IndicatorsValues, Direction)
{
    if (PlayerData::IsVibrationOn() && Vibration::IsMobilePlatform())
        Vibration::Vibrate(AnswerMilliseconds);
}
