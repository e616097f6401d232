#pragma once
// One indicator widget: its icon, a bar over it, and the value behind them. Every change is clamped
// into 0 … the bound, stored in the player record at once, and then shown: the icon flashes the
// colour of the change and the bar moves.
//
//   indicator->Create(settings);
//   indicator->Clear();
//   indicator->SetValue(restore);           // start or stored value, without flashes
//   indicator->ChangeValue(delta, false);   // an answer's delta

#include <vector>

#include "hub/IndicatorType.h"
#include "game/IndicatorSettings.h"
#include "platform/objects/Component.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/tweens/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"

class ProgressBar;
struct SceneSetup;

class Indicator : public Engine::Component {
public:
    int CurrentValue() const { return currentValue; }
    // The settings' type; Finance before Create.
    IndicatorType Type() const;

    void Create(IndicatorSettingsRef value);
    // Stops the running change animations, turns the icon white and the value to 0; the stored value
    // stays as it is.
    void Clear();
    // The stored value (restore) or the start value, applied as an initial change.
    void SetValue(bool restore);
    // Adds the delta (0 does nothing at all), clamps, stores, and animates the change.
    void ChangeValue(int value, bool isInitialValue);
    // The indicator's name as a pop-up text.
    void ShowIndicatorName();

protected:
    void Start() override;

private:
    friend struct SceneSetup;
    Engine::Routine changeValue(int value, bool isInitialValue);
    Engine::Tween Flash(Engine::Image& icon, Engine::Color endValue);

    Engine::Handle<Engine::Image> m_IndicatorIcon;
    Engine::Handle<ProgressBar> m_ProgressBar;
    Engine::Color m_ValueIncreasedColor = Engine::Color::White();
    Engine::Color m_ValueDecreasedColor = Engine::Color::White();
    Engine::Handle<Engine::RichText> m_Value;

    IndicatorSettingsRef settings;
    int currentValue = 0;
    std::vector<Engine::Tween> flashes; // the icon's colour tweens under way, ended by Clear
};
