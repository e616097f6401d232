/*
 * Subscribes to answers once the vibration device is initialised, and turns each one into a fixed
 * pulse if setting and platform agree.
 */
#include "services/VibrationController.h"

#include "services/Vibration.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"

void VibrationController::Start()
{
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
