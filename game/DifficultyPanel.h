#pragma once
// The card's row of difficulty stars, taken from and given back to the star spawner.

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/Image.h"

struct SceneSetup;

class DifficultyPanel : public Engine::Component {
public:
    // More stars than this say nothing more to the player; a corrupt bank with huge deltas must not
    // make thousands of them.
    static constexpr int MaxStars = 30;

    // Shows `difficulty` stars, at most MaxStars.
    void SetDifficulty(int difficulty);
    void Clear();

private:
    friend struct SceneSetup;
    // A star placed in the template; the panel's operations do not read it.
    Engine::Handle<Engine::Image> m_DifficultyStar;
};
