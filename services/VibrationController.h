#pragma once
// A long-lived service that vibrates the phone for 100 ms on every answer, when the player's setting
// allows it (read at each answer) and the game runs on a mobile device; on the desktop nothing vibrates.

#include "core/MultiSceneSingletonGameObject.h"
#include "hub/Direction.h"
#include "hub/IndicatorsValues.h"
#include "platform/events/Connection.h"

class VibrationController : public CORE::MultiSceneSingletonGameObject<VibrationController> {
public:
    static constexpr int AnswerMilliseconds = 100;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnAnswer(IndicatorsValues values, Direction direction);

    Engine::ScopedConnection answers;
};
