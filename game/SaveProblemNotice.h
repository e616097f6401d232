#pragma once
// Tells the player, once per problem, that progress will not be saved: when the store cannot be written
// (a read-only file, a file of another program, saves failing) the label on the same object shows a
// localized line ("progress_not_saved") for a few seconds. The preferences log the reason; this adds
// the line saying the player was told. A store found older than it was saved (a damaged WAL) is told
// the same way, once, with "progress_restored_earlier".

#include "platform/objects/Component.h"

class SaveProblemNotice : public Engine::Component {
public:
    // Seconds of real time the line stays on screen.
    static constexpr float ShowSeconds = 6.0f;

    bool IsShowing() const { return remaining > 0; }

protected:
    void Start() override;
    void Update() override;

private:
    float remaining = 0;
};
