#pragma once
// Development helper for the game scene: start the game on the first frame without waiting for a
// start dialog.

#include "platform/objects/Component.h"

class DevelopmentStart : public Engine::Component {
protected:
    void Start() override;
};
