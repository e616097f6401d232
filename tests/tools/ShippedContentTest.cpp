// The shipped indicator settings: what the game scene reads and what the bank is balanced for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/IndicatorType.h"
#include "platform/Paths.h"

TEST(ShippedContent, IndicatorSettingsNameTheFiveIndicatorsInOrderWithTheirIcons)
{
    const auto assets = Engine::Paths::AssetsDir();
    std::ifstream file(assets / "resources" / "indicator_settings.json");
    ASSERT_TRUE(file);
    const auto settings = nlohmann::json::parse(file);
    const auto& indicators = settings.at("indicators");
    ASSERT_EQ(indicators.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const auto& indicator = indicators[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(indicator.at("type").get<std::string>(), ToString(static_cast<IndicatorType>(i)));
        EXPECT_GT(indicator.at("startValue").get<int>(), 0);
        EXPECT_GE(indicator.at("maxValue").get<int>(), 0);
        EXPECT_EQ(indicator.at("startValue"), indicators[0].at("startValue"))
            << "the simulator measures one start value shared by all five";
        for (const char* icon : {"icon", "grayIcon"})
            EXPECT_TRUE(std::filesystem::is_regular_file(assets / indicator.at(icon).get<std::string>()))
                << indicator.at(icon);
    }
}
