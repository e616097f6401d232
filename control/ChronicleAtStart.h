#pragma once
// Opens the chronicle on a page as soon as the game scene has loaded (the --chronicle option), so a
// designer or a screenshot can look at it straight away. On a first start the terms come first. It
// lives across scene loads and removes itself once it has opened the chronicle.

#include <string>

#include "platform/objects/Component.h"

class ChronicleAtStart : public Engine::Component {
public:
    // "reigns", "endings" or "achievements".
    static void Install(const std::string& page);

protected:
    void Update() override;

private:
    std::string page;
    int framesInGameScene = 0;
};
