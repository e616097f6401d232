#pragma once
// The number beside an indicator's icon: the indicator's current value, shown while the player has
// turned the numbers on in the settings (PlayerData::IsIndicatorNumbersOn). A label of its own, so
// the indicator's m_Value label goes its way as before.

#include "platform/events/Connection.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/RichText.h"

class Indicator;
struct SceneSetup;

class IndicatorNumber : public Engine::Component {
public:
    bool IsShown() const { return shown; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;
    void OnNumbersState(bool isOn);

    Engine::Handle<Indicator> m_Indicator;
    Engine::Handle<Engine::RichText> m_Label;

    Engine::ScopedConnection numbersState;
    bool shown = false;
    int lastShown = -1;
};
