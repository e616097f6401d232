#pragma once
// Development helpers for the game scene: start the game on the first frame without waiting for a
// start dialog, and let the game answer its own cards (--autoplay) by clicking a random answer button.
// PolicyAutoAccept clicks the privacy policy's accept button on a first start, so --autoplay also plays
// on a fresh data directory.

#include "platform/objects/Component.h"
#include "platform/routines/Routine.h"

class DevelopmentStart : public Engine::Component {
protected:
    void Start() override;
};

class AutoPlayer : public Engine::Component {
public:
    // Seconds of real time between two answers.
    float pause = 1.5f;

protected:
    void Start() override;

private:
    Engine::Routine play();
};

class PolicyAutoAccept : public Engine::Component {
protected:
    void Start() override;

private:
    Engine::Routine accept();
    bool logged = false;
};
