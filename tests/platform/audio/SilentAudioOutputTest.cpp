/*
 * The tests check the audio output that makes no sound but still has to know how long a sound
 * lasts and which channels are busy. Small WAV files are built in memory, byte by byte, by helpers
 * that append to one buffer, so the order of the calls is the order of the chunks. Ogg files go
 * through the output's Load instead, once with the shipped music and once with a fake. The last
 * test follows the state of two channels through play, volume and finish.
 */
#include "platform/audio/SilentAudioOutput.h"
#include "platform/services/Paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace Engine;

namespace {

using Bytes = std::vector<unsigned char>;

void Put(Bytes& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

// WAV numbers are little-endian, so the low byte goes first: 22050 is 0x5622 and is written as 22
// 56 00 00. The cast keeps the lowest 8 bits of each shift.
void Put32(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

void Put16(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

// The RIFF size stays 0 in every file built here, so the accepted cases also show that the reader
// does not depend on it.
Bytes Header() { Bytes bytes; Put(bytes, "RIFF"); Put32(bytes, 0); Put(bytes, "WAVE"); return bytes; }

// Writes a format chunk whose body is 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes; the tag 1 means plain PCM.
// Bytes per second and per sample frame are derived: 44100 Hz, 2 channels and 16 bits give 176400
// and 4.
void Format(Bytes& bytes, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    Put(bytes, "fmt ");
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, channels);
    Put32(bytes, rate);
    Put32(bytes, rate * channels * bits / 8);
    Put16(bytes, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(bytes, bits);
}

// A data chunk that claims `claimed` bytes and holds `held` of them.
void Data(Bytes& bytes, std::uint32_t claimed, std::uint32_t held)
{
    Put(bytes, "data");
    Put32(bytes, claimed);
    bytes.insert(bytes.end(), held, 0);
}

} // namespace

TEST(SilentAudioOutput, ReadsTheLengthOfAWavFileOrSaysWhyNot)
{
    struct Case {
        const char* name;
        Bytes bytes;
        double seconds; // negative: refused
    };
    Bytes mono = Header();
    Format(mono, 1, 22050, 16);
    // Length is data bytes over bytes per second: 22050 / (22050 * 2) = 0.5 s.
    Data(mono, 22050, 22050);

    Bytes stereo = Header();
    Format(stereo, 2, 44100, 16);
    Data(stereo, 44100 * 4, 44100 * 4);

    // A chunk of odd size before the format is padded to an even size.
    Bytes listFirst = Header();
    Put(listFirst, "LIST");
    Put32(listFirst, 3);
    Put(listFirst, "abc");
    listFirst.push_back(0);
    Format(listFirst, 1, 8000, 8);
    Data(listFirst, 4000, 4000);

    Bytes truncated = Header();
    Format(truncated, 1, 1000, 16);
    // The bytes present count, not the claim: 500 / (1000 * 2) = 0.25 s, where the claimed 2000
    // would give 1 s.
    Data(truncated, 2000, 500);

    Bytes dataFirst = Header();
    Data(dataFirst, 100, 100);
    Format(dataFirst, 1, 22050, 16);

    Bytes noChannels = Header();
    // Zero channels make zero bytes per second, which no length can be divided by, so the file
    // must be refused.
    Format(noChannels, 0, 22050, 16);
    Data(noChannels, 100, 100);

    Bytes noData = Header();
    Format(noData, 1, 22050, 16);

    Bytes notWav;
    Put(notWav, "OggS and then some bytes");

    const Case cases[] = {
        {"mono", mono, 0.5},
        {"stereo", stereo, 1.0},
        {"odd chunk before the format", listFirst, 0.5},
        {"data cut short", truncated, 0.25},
        {"samples before the format", dataFirst, -1},
        {"no channels", noChannels, -1},
        {"no samples", noData, -1},
        {"header only", Header(), -1},
        {"not a WAV file", notWav, -1},
        {"empty", {}, -1},
    };
    for (const Case& c : cases) {
        // Fresh for each case, because success is also judged by the message staying empty.
        std::string error;
        const double seconds = SilentAudioOutput::WavSeconds(c.bytes, error);
        if (c.seconds < 0) {
            EXPECT_LT(seconds, 0) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
        } else {
            EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.name;
            EXPECT_TRUE(error.empty()) << c.name << ": " << error;
        }
    }
}

// The shipped music is Ogg Vorbis: headless runs know its length as the speakers would.
TEST(SilentAudioOutput, ReadsTheLengthOfAnOggVorbisFileAndRefusesAFalseOne)
{
    SilentAudioOutput output;
    ASSERT_TRUE(output.Open());
    std::string error;
    const auto music = output.Load(Paths::AssetsDir() / "sounds" / "music.ogg", error);
    ASSERT_TRUE(music) << error;
    EXPECT_NEAR(music->Seconds(), 150.0, 0.01);

    std::random_device seed;
    // The random number keeps test runs at the same time from sharing one file.
    const auto fake = std::filesystem::temp_directory_path() / ("quorvane-fake-" + std::to_string(seed()) + ".ogg");
    // Begins with the real Ogg page mark, so a loader that checks just the first four bytes would
    // wrongly accept it.
    std::ofstream(fake, std::ios::binary) << "OggS, but no Vorbis stream follows";
    error.clear();
    EXPECT_FALSE(output.Load(fake, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(fake);
}

TEST(SilentAudioOutput, PlaysOnlyItsOwnSamplesOnFreeChannels)
{
    SilentAudioOutput output;
    ASSERT_TRUE(output.Open());
    output.AllocateChannels(2);
    const AudioSamples ours(output.Kind(), 1.0f);
    // Samples carry the address of their output's kind, so the address of any other object makes
    // them foreign.
    const char otherKind = 0;
    const AudioSamples foreign(&otherKind, 1.0f);

    std::string error;
    EXPECT_EQ(output.Play(foreign, false, error), -1);
    EXPECT_FALSE(error.empty());

    error.clear();
    // Play returns the channel it took, the lowest free one first, or -1 with a message. With two
    // channels allocated, the third call finds none.
    EXPECT_EQ(output.Play(ours, false, error), 0);
    EXPECT_EQ(output.Play(ours, true, error), 1);
    EXPECT_EQ(output.Play(ours, false, error), -1);
    EXPECT_FALSE(error.empty());

    output.SetVolume(1, 0.5f);
    EXPECT_FLOAT_EQ(output.Volume(1), 0.5f);
    // Volumes above 1 are cut to 1.
    output.SetVolume(1, 3.0f);
    EXPECT_FLOAT_EQ(output.Volume(1), 1.0f);

    output.Finished(0);
    error.clear();
    EXPECT_EQ(output.Play(ours, false, error), 0) << "a finished channel is free again";
    EXPECT_FLOAT_EQ(output.Volume(0), 1.0f) << "a channel starts at full volume";
    // Channel 7 was never allocated; asking for its volume gives 0.
    EXPECT_FLOAT_EQ(output.Volume(7), 0.0f);
}
