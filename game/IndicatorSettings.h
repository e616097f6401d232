#pragma once
// The configuration of one indicator (an editor asset; one per indicator): its type, icons, start
// value and upper bound. Shared by the widgets that show it, so the lazily worked-out bound is kept
// for the rest of the process.

#include <memory>
#include <string>

#include "hub/IndicatorType.h"
#include "platform/ui/Texture.h"

struct SceneSetup;

class IndicatorSettings {
public:
    // The largest values a balance may configure: far beyond any playable game, and small enough that
    // no sum of a value and a bank delta leaves int.
    static constexpr int HighestStartValue = 1'000'000;
    static constexpr int HighestMaxValue = 2 * HighestStartValue;

    const Engine::SpriteRef& Icon() const { return m_Icon; }
    const Engine::SpriteRef& GrayIcon() const { return m_IconGray; }
    IndicatorType Type() const { return m_Type; }
    int StartValue() const { return m_StartValue; }
    // The configured bound, or twice the start value when it is 0 (worked out once and kept; it saturates
    // rather than overflows).
    int MaxValue();

    // The indicator's name in the current language; "" for a type outside the five.
    std::string GetName() const;

private:
    friend struct SceneSetup;
    IndicatorType m_Type = IndicatorType::Finance;
    Engine::SpriteRef m_Icon;
    Engine::SpriteRef m_IconGray;
    int m_StartValue = 0;
    int maxValue = 0;
};

using IndicatorSettingsRef = std::shared_ptr<IndicatorSettings>;
