#pragma once
// Opens the records table as soon as the game scene has loaded (the --records option), for a player
// who only wants the table, and so that it can be watched from outside. On a first start the terms
// come first, as always. It lives across scene loads and removes itself once it has opened the table.

#include "platform/objects/Component.h"

class RecordsAtStart : public Engine::Component {
public:
    // Makes the object that waits for the game scene.
    static void Install();

protected:
    void Update() override;

private:
    int framesInGameScene = 0;
};
