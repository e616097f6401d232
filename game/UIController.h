#pragma once
// The day counter of the game screen, the ruler beside it, and the pause button.

#include "platform/events/Connection.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/RichText.h"

struct SceneSetup;

class UIController : public Engine::Component {
public:
    void SetDaysPassed(int days);
    // Bound to the pause button: reports the menu, then opens the settings dialog.
    void Pause();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;
    Engine::Handle<Engine::RichText> m_DaysPassed;
    Engine::Handle<Engine::RichText> m_RulerName;
    Engine::ScopedConnection days;
};
