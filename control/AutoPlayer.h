#pragma once
// --autoplay: the game plays itself, game after game, through the keys a player would press (so it
// walks the same code as clicks): Enter through the policy, the start and the game-over dialogs,
// Escape to close an ad, a digit and Enter for a random answer once the card is typed. Put on an object that
// survives scene loads it plays through every scene; in a game scene without dialogs it starts the
// next game itself.

#include "hub/Direction.h"
#include "hub/IndicatorsValues.h"
#include "platform/events/Connection.h"
#include "platform/objects/Component.h"
#include "platform/routines/Routine.h"

#include <string>

class AutoPlayer : public Engine::Component {
public:
    // Seconds of real time between two key presses.
    float pause = 0.6f;
    // Enter on a card being typed shows it whole at once, instead of waiting to read it (for runs
    // nobody watches).
    bool completeTyping = false;

    int GamesPlayed() const { return gamesPlayed; }
    // One press: whatever the screen shows next.
    void Step();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine play();
    void OnGameOver(int days, std::string indicatorName);

    int gamesPlayed = 0;
    bool policyLogged = false;
    Engine::ScopedConnection gameOvers;
};
