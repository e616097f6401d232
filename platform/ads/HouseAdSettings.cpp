/*
 * Builds the house network's settings in layers: the struct's defaults, then the build settings
 * that parse as finite numbers, then a pass that forces the numbers into range. FromBuildSettings
 * runs all three, while settings handed over in code skip the reading and go straight through
 * Sanitized. The country code comes from its own setting or from the user's locale, and the range
 * pass does not touch it.
 */
#include "platform/ads/HouseAdSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace Engine::AdSdk {
namespace {

// Setting values are never logged, only their names.
void ReadNumber(std::string_view name, float& field)
{
    if (!Settings::Has(name))
        return;
    const std::string text = Settings::Get(name);
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "1.5" is taken, while "1.5s" leaves next short of the end
    // and is refused. from_chars also parses "inf" and "nan", hence the isfinite test.
    if (error != std::errc() || next != end || !std::isfinite(value)) {
        Log::Warning("Ad SDK: the setting " + std::string(name) + " is not a number; its default is used");
        return;
    }
    field = value;
}

// "de_DE.UTF-8" -> "DE"; "" when the locale names no territory.
std::string TerritoryOfLocale(std::string_view locale)
{
    const auto separator = locale.find('_');
    // Two characters must follow the underscore: in "en_US" it sits at 2, and 2 + 3 = 5 fits the
    // size of 5, while "en_U" has only 4.
    if (separator == std::string_view::npos || separator + 3 > locale.size())
        return {};
    std::string code(locale.substr(separator + 1, 2));
    if (!std::isalpha(static_cast<unsigned char>(code[0])) || !std::isalpha(static_cast<unsigned char>(code[1])))
        return {};
    for (char& letter : code)
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return code;
}

std::string CountryOfUserLocale()
{
    // The first variable that is set and not empty decides, even if it names no territory: with
    // LC_ALL "C" and LANG "de_DE" the result is empty.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return TerritoryOfLocale(value);
    return {};
}

template <class Number> void Clamp(Number& value, Number low, Number high, Number fallback, const char* field)
{
    // NaN is tested first because std::clamp would hand it back unchanged. It also compares
    // unequal to everything, itself included, so its replacement is logged below.
    Number corrected = std::isnan(value) ? fallback : std::clamp(value, low, high);
    if (corrected != value) {
        Log::Warning(std::string("Ad SDK: the house ad setting ") + field + " is out of range and was corrected");
        value = corrected;
    }
}

} // namespace

HouseAdSettings HouseAdSettings::FromBuildSettings()
{
    HouseAdSettings settings;
    ReadNumber("AdHouseInitializationSeconds", settings.initializationSeconds);
    ReadNumber("AdHouseLoadSeconds", settings.loadSeconds);
    ReadNumber("AdHouseFillRate", settings.fillRate);
    ReadNumber("AdHouseDisplayFailureRate", settings.displayFailureRate);
    ReadNumber("AdHouseRewardSeconds", settings.rewardSeconds);
    ReadNumber("AdHouseBannerRefreshSeconds", settings.bannerRefreshSeconds);
    settings.countryCode = Settings::Has("AdHouseCountryCode") ? Settings::Get("AdHouseCountryCode") : CountryOfUserLocale();
    return settings.Sanitized();
}

HouseAdSettings HouseAdSettings::Sanitized() const
{
    const HouseAdSettings defaults;
    // In seconds, some 31 years. The cap also keeps rewardSeconds, rounded up, within an int when
    // the countdown is set.
    const float forever = 1e9f;
    HouseAdSettings settings = *this;
    Clamp(settings.initializationSeconds, 0.0f, forever, defaults.initializationSeconds, "initializationSeconds");
    Clamp(settings.loadSeconds, 0.0f, forever, defaults.loadSeconds, "loadSeconds");
    Clamp(settings.fillRate, 0.0f, 1.0f, defaults.fillRate, "fillRate");
    Clamp(settings.displayFailureRate, 0.0f, 1.0f, defaults.displayFailureRate, "displayFailureRate");
    Clamp(settings.rewardSeconds, 0.0f, forever, defaults.rewardSeconds, "rewardSeconds");
    Clamp(settings.bannerRefreshSeconds, 0.0f, forever, defaults.bannerRefreshSeconds, "bannerRefreshSeconds");
    Clamp(settings.bannerRevenue, 0.0, 1e6, defaults.bannerRevenue, "bannerRevenue");
    Clamp(settings.interstitialRevenue, 0.0, 1e6, defaults.interstitialRevenue, "interstitialRevenue");
    Clamp(settings.rewardedRevenue, 0.0, 1e6, defaults.rewardedRevenue, "rewardedRevenue");
    return settings;
}

} // namespace Engine::AdSdk
