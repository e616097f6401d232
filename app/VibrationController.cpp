#include "app/VibrationController.h"

#include "app/Vibration.h"
#include "data/PlayerData.h"
#include "game/ActionController.h"

void VibrationController::Start()
{
    if (!IsRegisteredInstance())
        return;
    Vibration::Init();
    ActionController::AnswerButtonPressed.Subscribe(this, &VibrationController::OnAnswer);
    subscribed = true;
}

void VibrationController::OnDestroy()
{
    if (subscribed)
        ActionController::AnswerButtonPressed.Unsubscribe(this, &VibrationController::OnAnswer);
    subscribed = false;
}

void VibrationController::OnAnswer(IndicatorsValues, Direction)
{
    if (PlayerData::IsVibrationOn() && Vibration::IsMobilePlatform())
        Vibration::Vibrate(AnswerMilliseconds);
}
