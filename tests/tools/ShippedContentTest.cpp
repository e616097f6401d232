// The shipped indicator settings and pictures: what the game scene reads and what the bank is balanced for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "hub/IndicatorType.h"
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

// The music plays in a loop for the whole game: a minute or more at CD quality, with no seam where
// its end meets its start.
TEST(ShippedContent, TheMusicIsAMinuteOrMoreAt44100HzAndLoopsWithoutASeam)
{
    std::ifstream in(Engine::Paths::AssetsDir() / "sounds" / "music.wav", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 44u);
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    ASSERT_EQ(bytes.substr(0, 4), "RIFF");
    ASSERT_EQ(bytes.substr(36, 4), "data"); // the tool writes the plain 44-byte header
    EXPECT_EQ(u32(24), 44100u);
    const std::size_t count = u32(40) / 2;
    ASSERT_EQ(bytes.size(), 44 + count * 2);
    EXPECT_GE(count, 60u * 44100u);
    const auto sample = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[44 + 2 * i]) |
                                         static_cast<unsigned char>(bytes[45 + 2 * i]) << 8);
    };
    int largestStep = 0;
    for (std::size_t i = 0; i + 1 < count; ++i)
        largestStep = std::max(largestStep, std::abs(sample(i + 1) - sample(i)));
    EXPECT_LE(std::abs(sample(0) - sample(count - 1)), largestStep);
    EXPECT_GT(largestStep, 0);
}
