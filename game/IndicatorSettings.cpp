/*
 * Works out an indicator's upper bound on first use and looks up its translated name.
 */
#include "game/IndicatorSettings.h"

#include <limits>

#include "platform/text/Localization.h"

int IndicatorSettings::MaxValue()
{
    // 0 means not set: a start value of 50 gives 100, while 1500000000 doubles past int and gives
    // 2147483647.
    if (maxValue == 0) {
        const long long twice = 2LL * m_StartValue;
        maxValue = twice > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                 : twice < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                           : static_cast<int>(twice);
    }
    return maxValue;
}

std::string IndicatorSettings::GetName() const
{
    // With no default branch, a compiler's switch warning can point out a type added without a
    // name.
    switch (m_Type) {
    case IndicatorType::Finance: return Engine::Localization::Translate("finance");
    case IndicatorType::Authority: return Engine::Localization::Translate("authority");
    case IndicatorType::Crime: return Engine::Localization::Translate("crime");
    case IndicatorType::Military: return Engine::Localization::Translate("military");
    case IndicatorType::Science: return Engine::Localization::Translate("science");
    }
    return "";
}
