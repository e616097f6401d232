// The shipped indicator settings and pictures: what the game scene reads and what the bank is balanced for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>
#include <string>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "hub/IndicatorType.h"
#include "platform/services/Paths.h"
#include "tools/MusicRepetition.h"
#include "tools/OggVorbis.h"

// The settings and the icon files are read from the same assets folder the game uses, so a missing
// key, a differing value or an absent picture fails here and names the indicator in the trace.
TEST(ShippedContent, EveryIndicatorHasOneSharedStartValueAndItsIcons)
{
    const auto assets = Engine::Paths::AssetsDir();
    std::ifstream file(assets / "resources" / "indicators.json");
    ASSERT_TRUE(file);
    const auto settings = nlohmann::json::parse(file);
    // One indicator's value is the yardstick for the loop. at() throws on a missing key, so an
    // absent entry fails the test instead of passing with a default.
    const int shared = settings.at("Finance").at("StartValue").get<int>();
    EXPECT_GT(shared, 0);
    // The cast relies on the five indicators having the enum values 0 to 4.
    for (int i = 0; i < 5; ++i) {
        const std::string type = ToString(static_cast<IndicatorType>(i));
        SCOPED_TRACE(type);
        const auto& indicator = settings.at(type);
        EXPECT_EQ(indicator.at("StartValue").get<int>(), shared) << "the simulator measures one start value for all five";
        EXPECT_GE(indicator.at("MaxValue").get<int>(), 0);
        // Icon files use the lower-case name: "Finance" asks for icon_finance.png and
        // icon_finance_gray.png. The spelling matters on file systems that tell letter case apart.
        std::string name = type;
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(std::filesystem::is_regular_file(assets / "sprites" / ("icon_" + name + ".png")));
        EXPECT_TRUE(std::filesystem::is_regular_file(assets / "sprites" / ("icon_" + name + "_gray.png")));
    }
}

// The music plays in a loop for the whole game: two minutes or more, no four seconds of it heard
// again as they were, and no seam where its end meets its start.
TEST(ShippedContent, TheMusicLoopsForTwoMinutesWithoutRepeatingItselfOrASeam)
{
    std::string error;
    const auto music = OggVorbis::Read(Engine::Paths::AssetsDir() / "sounds" / "music.ogg", error);
    ASSERT_TRUE(music) << error;
    EXPECT_EQ(music->rate, 44100);
    ASSERT_EQ(music->channels, 2);
    EXPECT_GE(static_cast<double>(music->Frames()) / music->rate, 120.0);

    const std::vector<float> mono = MusicRepetition::Mono(music->samples, music->channels);
    const auto largest = MusicRepetition::LargestCorrelation(mono, music->rate, 4.0, 4.0);
    EXPECT_LT(largest.correlation, 0.9) << "the blocks at " << largest.firstStart << " s and " << largest.secondStart
                                        << " s";
    // A result left at zero would pass the limit above without having shown anything.
    EXPECT_GT(largest.correlation, 0.0);

    for (int channel = 0; channel < 2; ++channel) {
        // Samples are interleaved: frame 3 has its two channels at 6 and 7. The assertion of two
        // channels above is what makes this index right.
        const auto sample = [&](std::size_t frame) { return music->samples[2 * frame + static_cast<std::size_t>(channel)]; };
        float largestStep = 0;
        for (std::size_t i = 0; i + 1 < music->Frames(); ++i)
            largestStep = std::max(largestStep, std::abs(sample(i + 1) - sample(i)));
        // In a silent channel the seam check below would pass as 0 <= 0.
        EXPECT_GT(largestStep, 0.0f);
        // When the loop restarts, the last frame is followed by the first. That jump may be as
        // large as the largest one inside the music, but no larger.
        EXPECT_LE(std::abs(sample(0) - sample(music->Frames() - 1)), largestStep) << "channel " << channel;
    }
}
