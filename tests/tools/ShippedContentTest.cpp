// The shipped indicator settings and pictures: what the game scene reads and what the bank is balanced for.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/IndicatorType.h"
#include "platform/services/Paths.h"

TEST(ShippedContent, EveryIndicatorHasOneSharedStartValueAndItsIcons)
{
    const auto assets = Engine::Paths::AssetsDir();
    std::ifstream file(assets / "resources" / "indicators.json");
    ASSERT_TRUE(file);
    const auto settings = nlohmann::json::parse(file);
    const int shared = settings.at("Finance").at("StartValue").get<int>();
    EXPECT_GT(shared, 0);
    for (int i = 0; i < 5; ++i) {
        const std::string type = ToString(static_cast<IndicatorType>(i));
        SCOPED_TRACE(type);
        const auto& indicator = settings.at(type);
        EXPECT_EQ(indicator.at("StartValue").get<int>(), shared) << "the simulator measures one start value for all five";
        EXPECT_GE(indicator.at("MaxValue").get<int>(), 0);
        std::string name = type;
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(std::filesystem::is_regular_file(assets / "sprites" / ("icon_" + name + ".png")));
        EXPECT_TRUE(std::filesystem::is_regular_file(assets / "sprites" / ("icon_" + name + "_gray.png")));
    }
}
