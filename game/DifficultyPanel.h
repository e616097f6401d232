#pragma once
// The card's row of difficulty stars, taken from and given back to the star spawner.

#include "platform/objects/Component.h"
#include "platform/objects/Object.h"
#include "platform/ui/Image.h"

struct SceneSetup;

class DifficultyPanel : public Engine::Component {
public:
    void SetDifficulty(int difficulty);
    void Clear();

private:
    friend struct SceneSetup;
    // A star placed in the template; the panel's operations do not read it.
    Engine::Handle<Engine::Image> m_DifficultyStar;
};
