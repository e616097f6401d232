/*
 * Starts a game through the game controller's instance when the component starts.
 */
#include "control/DevelopmentStart.h"

#include "game/GameController.h"
#include "game/QuestionPanel.h"

void DevelopmentStart::Start() { GameController::Instance().StartGame(); }
