// The music's file format and the measure of how much it repeats itself.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "tools/MusicRepetition.h"
#include "tools/OggVorbis.h"
#include "tools/TempDirectory.h"

namespace {

// Unsigned arithmetic wraps, so a seed gives the same samples on every run, and different seeds
// give blocks that hardly correlate. The top 24 bits of the state fit a float exactly and map to
// -1 up to, but not including, 1.
std::vector<float> NoiseBlock(std::size_t length, unsigned seed)
{
    std::vector<float> block(length);
    unsigned state = seed;
    for (float& value : block) {
        state = state * 1664525u + 1013904223u;
        value = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    }
    return block;
}

// Binary mode keeps the bytes as they are on disk, which the comparison of two written files
// needs. A file that cannot be opened reads as an empty string.
std::string Bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(MusicRepetition, FindsTheBlockHeardAgainWhereverTheGridMeetsIt)
{
    constexpr int Rate = 1000;
    // Blocks of a second: A, B, silence, A twice as loud and raised, C.
    std::vector<float> music;
    const std::vector<float> a = NoiseBlock(Rate, 1), b = NoiseBlock(Rate, 2), c = NoiseBlock(Rate, 3);
    for (const std::vector<float>* block : {&a, &b}) music.insert(music.end(), block->begin(), block->end());
    // A silent block has no variance to divide by in a correlation, and it must not displace the
    // real pair.
    music.insert(music.end(), Rate, 0.0f);
    // The gain of 2 and the offset of 0.5 leave the correlation at 1 only if the measure ignores
    // loudness and mean. This copy is the fourth block, hence the expected start of 3 s.
    for (float value : a) music.push_back(2 * value + 0.5f);
    music.insert(music.end(), c.begin(), c.end());

    const auto onGrid = MusicRepetition::LargestCorrelation(music, Rate, 1.0, 1.0);
    EXPECT_NEAR(onGrid.correlation, 1.0, 1e-4);
    EXPECT_DOUBLE_EQ(onGrid.firstStart, 0.0);
    EXPECT_DOUBLE_EQ(onGrid.secondStart, 3.0);
    // A finer grid finds it too, and nothing else comes near.
    EXPECT_NEAR(MusicRepetition::LargestCorrelation(music, Rate, 1.0, 0.5).correlation, 1.0, 1e-4);

    std::vector<float> unrepeated = a;
    unrepeated.insert(unrepeated.end(), b.begin(), b.end());
    unrepeated.insert(unrepeated.end(), c.begin(), c.end());
    // Unrelated noise over 1000 samples correlates at around 0.03, so 0.2 leaves ample room.
    EXPECT_LT(MusicRepetition::LargestCorrelation(unrepeated, Rate, 1.0, 1.0).correlation, 0.2);
    // Blocks that share samples never count: half a block heard three times over makes the blocks at
    // 0 s and 0.5 s the same, but they overlap; apart, blocks share at most half their samples.
    const std::vector<float> half = NoiseBlock(Rate / 2, 4), rest = NoiseBlock(2 * Rate, 5);
    std::vector<float> thrice;
    for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), half.begin(), half.end());
    thrice.insert(thrice.end(), rest.begin(), rest.end());
    // The blocks at 0 s and 1 s share only their first 500 of 1000 samples, which gives about 0.5.
    // Counting the overlapping pair would give 1.
    EXPECT_LT(MusicRepetition::LargestCorrelation(thrice, Rate, 1.0, 0.5).correlation, 0.6);
    // Too short for two blocks: nothing to compare.
    EXPECT_EQ(MusicRepetition::LargestCorrelation(a, Rate, 1.0, 1.0).correlation, 0.0);
}

TEST(MusicRepetition, MonoAveragesTheChannelsOfEachFrame)
{
    // Samples are interleaved, so the first frame is (1 + 0) / 2 = 0.5. These values are exact in
    // binary, which allows comparing floats for equality.
    EXPECT_EQ(MusicRepetition::Mono({1, 0, 0.5f, -0.5f, -1, -1}, 2), (std::vector<float>{0.5f, 0, -1}));
    EXPECT_EQ(MusicRepetition::Mono({1, 2, 3}, 1), (std::vector<float>{1, 2, 3}));
}

TEST(OggVorbis, ReadsBackWhatItWroteSampleForSampleInLengthAndTheSameBytesEachTime)
{
    TempDirectory folder("quorvane-ogg");
    constexpr int Rate = 44100;
    // The odd length of 44223 frames fills no whole number of codec blocks, so the exact length
    // must survive the padding.
    std::vector<float> left(Rate + 123), right(Rate + 123);
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        // Each channel has its own pitch and loudness, so swapped or mixed channels would show in
        // the error below.
        left[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * t));
        right[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 660 * t));
    }
    std::string error;
    const auto file = folder.Path() / "tone.ogg";
    ASSERT_TRUE(OggVorbis::Write(file, left, right, Rate, 0.1f, error)) << error;
    // Taken before the second write replaces the same file.
    const std::string first = Bytes(file);
    ASSERT_TRUE(OggVorbis::Write(file, left, right, Rate, 0.1f, error)) << error;
    EXPECT_EQ(Bytes(file), first);

    const auto audio = OggVorbis::Read(file, error);
    ASSERT_TRUE(audio) << error;
    EXPECT_EQ(audio->rate, Rate);
    ASSERT_EQ(audio->channels, 2);
    ASSERT_EQ(audio->Frames(), left.size());
    for (int channel = 0; channel < 2; ++channel) {
        const std::vector<float>& original = channel == 0 ? left : right;
        double error2 = 0, power = 0;
        for (std::size_t i = 0; i < original.size(); ++i) {
            // The index relies on the two channels and the frame count asserted above.
            const double difference = audio->samples[2 * i + static_cast<std::size_t>(channel)] - original[i];
            error2 += difference * difference;
            power += static_cast<double>(original[i]) * original[i];
        }
        // Vorbis is lossy, so the error's energy is held under 1% of the tone's instead of
        // comparing samples.
        EXPECT_LT(error2 / power, 0.01) << "channel " << channel << " is the tone it was";
    }

    // Channels of unequal length are refused.
    EXPECT_FALSE(OggVorbis::Write(file, left, {}, Rate, 0.1f, error));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // read. It opens with the Ogg page marker, so checking that alone would not reject it.
    std::ofstream(folder.Path() / "not.ogg") << "OggS and then nothing of the kind";
    EXPECT_FALSE(OggVorbis::Read(folder.Path() / "not.ogg", error));
    EXPECT_FALSE(error.empty());
}
