#pragma once
// A short notice at the top of the game screen for each achievement as it is unlocked: "Achievement
// unlocked" over the achievement's name, for a few seconds of real time; several unlocked at once are
// shown one after the other. Put it on the notice's root with its two labels.

#include <deque>
#include <string>

#include "platform/events/Connection.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RichText.h"

struct SceneSetup;

class AchievementNotice : public Engine::Component {
public:
    static constexpr float ShowSeconds = 3.0f;
    static constexpr float FadeSeconds = 0.25f;

    // The achievement on screen; "" while none is.
    const std::string& Showing() const { return showing; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;
    void OnUnlocked(std::string achievement);
    void ShowNext();

    Engine::Handle<Engine::CanvasGroup> m_Group;
    Engine::Handle<Engine::RichText> m_Title;
    Engine::Handle<Engine::RichText> m_Name;

    Engine::ScopedConnection unlocked;
    std::deque<std::string> waiting;
    std::string showing;
    float elapsed = 0;
};
