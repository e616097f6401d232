#include "game/IndicatorSettings.h"

#include "platform/text/Localization.h"

int IndicatorSettings::MaxValue()
{
    if (maxValue == 0)
        maxValue = 2 * m_StartValue;
    return maxValue;
}

std::string IndicatorSettings::GetName() const
{
    switch (m_Type) {
    case IndicatorType::Finance: return Engine::Localization::Translate("finance");
    case IndicatorType::Authority: return Engine::Localization::Translate("authority");
    case IndicatorType::Crime: return Engine::Localization::Translate("crime");
    case IndicatorType::Military: return Engine::Localization::Translate("military");
    case IndicatorType::Science: return Engine::Localization::Translate("science");
    }
    return "";
}
