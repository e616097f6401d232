/*
 * Paints the game's pictures into temporary folders, then decodes the PNG files again and checks
 * sizes and pixels. The checks look at properties such as opacity, greyness and colour at chosen
 * points instead of comparing with stored images, so small changes of the drawing can pass. Each
 * test writes its own folder first and reads from it afterwards through one shared decoder, which
 * reports failure as a picture of size zero. The size assertions therefore have to come before any
 * pixel is looked up.
 */
#include "tools/GameArt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <png.h>
#include <set>
#include <vector>

#include "data/Balance.h"
#include "data/QuestionMap.h"
#include "platform/services/Paths.h"
#include "tools/TempDirectory.h"

namespace {

// Pixels are stored row by row, four bytes each in the order red, green, blue, alpha. Width and
// height stay 0 unless the whole file was decoded.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

Picture Read(const std::filesystem::path& file)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified API expects a zeroed structure with the version set and refuses to read
    // otherwise.
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return picture;
    // The format has to be chosen between the two read calls: libpng converts to it, and
    // PNG_IMAGE_SIZE computes the buffer size from it. RGBA gives four bytes a pixel whatever the
    // file holds.
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which the index arithmetic in the tests
    // relies on.
    if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        picture.width = static_cast<int>(image.width);
        picture.height = static_cast<int>(image.height);
    }
    return picture;
}

} // namespace

TEST(GameArt, EveryIndicatorHasAColourIconAndAGreyOneOfTheSameShape)
{
    TempDirectory folder("quorvane-art-test");
    const auto written = GameArt::WriteAll(folder.Path());
    std::set<std::string> files;
    for (const auto& picture : written)
        files.insert(picture.file);
    for (const char* name : {"card.png", "button.png", "star.png", "panel.png", "splash.png"})
        EXPECT_TRUE(files.count(name)) << name;

    for (const char* indicator : {"finance", "authority", "crime", "military", "science"}) {
        SCOPED_TRACE(indicator);
        const auto colour = Read(folder.Path() / (std::string("icon_") + indicator + ".png"));
        const auto grey = Read(folder.Path() / (std::string("icon_") + indicator + "_gray.png"));
        // A missing or broken file has width 0 and stops the test here, before the loop indexes
        // its pixels.
        ASSERT_EQ(colour.width, 128);
        ASSERT_EQ(grey.width, 128);
        int colourful = 0, opaque = 0;
        for (std::size_t i = 0; i < colour.rgba.size(); i += 4) {
            // Only nearly opaque pixels are counted, which leaves out the soft edges. A pixel is
            // colourful when its red, green and blue are not all equal.
            if (colour.rgba[i + 3] > 200) {
                ++opaque;
                colourful += colour.rgba[i] != colour.rgba[i + 1] || colour.rgba[i + 1] != colour.rgba[i + 2];
            }
            EXPECT_EQ(grey.rgba[i], grey.rgba[i + 1]);
            EXPECT_EQ(grey.rgba[i + 1], grey.rgba[i + 2]);
            EXPECT_EQ(grey.rgba[i + 3] > 0, colour.rgba[i + 3] > 0) << "the grey icon keeps the outline";
        }
        // One eighth of the square is 2048 pixels.
        EXPECT_GT(opaque, 128 * 128 / 8) << "the emoji fills a good part of its square";
        EXPECT_GT(colourful, opaque / 2);
    }
}

// Every member of the shipped bank's cast has a portrait: a round medallion, opaque in the middle and
// clear in the corners, in colour, and each unlike the others.
TEST(GameArt, EveryMemberOfTheCastHasAPortraitOfTheirOwn)
{
    TempDirectory folder("quorvane-art-test");
    (void)GameArt::WriteAll(folder.Path());
    // The cast comes from the shipped bank, so a member added there without a painted portrait
    // fails at the width check below.
    std::ifstream bankFile(Engine::Paths::AssetsDir() / "resources" / "state_questions.json", std::ios::binary);
    std::ostringstream bankText;
    bankText << bankFile.rdbuf();
    const QuestionMap bank = Balance::Parse(bankText.str());
    ASSERT_GE(bank.Story().cast.size(), 10u);
    std::set<std::vector<unsigned char>> seen;
    for (const CastMember& member : bank.Story().cast) {
        SCOPED_TRACE(member.id);
        const auto portrait = Read(folder.Path() / (member.portrait + ".png"));
        ASSERT_EQ(portrait.width, 256);
        ASSERT_EQ(portrait.height, 256);
        // Gives the first of the pixel's four bytes, so index 3 is its alpha. The middle (128,
        // 128) starts at byte (128 * 256 + 128) * 4 = 131584.
        const auto pixel = [&](int x, int y) { return &portrait.rgba[(static_cast<std::size_t>(y) * 256 + x) * 4]; };
        EXPECT_EQ(pixel(2, 2)[3], 0) << "a corner outside the medallion";
        EXPECT_EQ(pixel(128, 128)[3], 255) << "the middle";
        int colourful = 0;
        for (std::size_t i = 0; i < portrait.rgba.size(); i += 4)
            colourful += portrait.rgba[i + 3] > 200 && (portrait.rgba[i] != portrait.rgba[i + 1] ||
                                                        portrait.rgba[i + 1] != portrait.rgba[i + 2]);
        EXPECT_GT(colourful, 256 * 256 / 3);
        // The set compares whole pixel buffers, so only an exact copy of an earlier portrait is
        // rejected.
        EXPECT_TRUE(seen.insert(portrait.rgba).second) << "the same picture as another member's";
    }
}

TEST(GameArt, TheMenuIconIsPaintedAtEveryHicolorSize)
{
    TempDirectory folder("quorvane-icons-test");
    const auto written = GameArt::WriteIcons(folder.Path());
    ASSERT_EQ(written.size(), std::size(GameArt::IconSizes));
    for (const int size : GameArt::IconSizes) {
        SCOPED_TRACE(size);
        // Icons lie in the hicolor theme's layout, a folder named by size and then apps; a size of
        // 48 would be read from 48x48/apps.
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const auto icon = Read(folder.Path() / name / "apps" / "quorvane.png");
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        const auto pixel = [&](int x, int y) { return &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4]; };
        // The limit is 40 and not 0, so a corner pixel may be faintly covered.
        EXPECT_LT(pixel(0, 0)[3], 40) << "the rounded corners are clear";
        // The crown's band, below the middle: gold, so red well above blue, and opaque.
        const unsigned char* band = pixel(size / 2, size * 73 / 100);
        // The sample points are percentages of the size, rounded down, so they hit the same part
        // of the drawing at each size. At 48 the band is read at (24, 35).
        EXPECT_EQ(band[3], 255);
        EXPECT_GT(band[0], band[2] + 60) << "gold at the crown's band";
        // The court's night blue beside the crown.
        const unsigned char* court = pixel(size * 16 / 100, size * 60 / 100);
        EXPECT_GT(court[2], court[0]) << "blue beside the crown";
    }
}
