#include "tools/EmojiAtlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <png.h>
#include <sstream>

#include "platform/services/Paths.h"

namespace {

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The table's lines by key, each checked against the table format on the way.
std::map<std::string, std::vector<float>> ParseTable(const std::string& table)
{
    std::map<std::string, std::vector<float>> rects;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string key;
        std::vector<float> rect(4);
        fields >> key >> rect[0] >> rect[1] >> rect[2] >> rect[3];
        EXPECT_FALSE(fields.fail()) << line;
        for (float value : rect) {
            EXPECT_GE(value, 0.0f) << line;
            EXPECT_LE(value, 1.0f) << line;
        }
        EXPECT_TRUE(rects.emplace(key, rect).second) << "listed twice: " << key;
    }
    return rects;
}

TEST(EmojiAtlas, ShippedFilesAreWhatTheToolBakesFromTheInstalledFont)
{
    const auto baked = EmojiAtlas::Bake(EmojiAtlas::DefaultFont());
    const auto assets = Engine::Paths::AssetsDir();
    EXPECT_EQ(baked.table, ReadFile(assets / EmojiAtlas::TableFile)) << "run quorvane-emoji to bake them again";

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (assets / EmojiAtlas::AtlasFile).c_str()));
    EXPECT_EQ(static_cast<int>(image.width), baked.atlas.Width());
    EXPECT_EQ(static_cast<int>(image.height), baked.atlas.Height());
    png_image_free(&image);
    EXPECT_LE(baked.atlas.Width(), EmojiAtlas::MaxAtlasSide);
    EXPECT_LE(baked.atlas.Height(), EmojiAtlas::MaxAtlasSide);
    EXPECT_GE(baked.cellSize, 16) << "too small to stay sharp in a row";

    const auto rects = ParseTable(baked.table);
    EXPECT_EQ(rects.size(), baked.sequences.size());
    const struct {
        const char* key;
        bool listed;
    } cases[] = {
        {"1f600", true},        // a single astral emoji
        {"1f1e9-1f1ea", true},  // a flag: two regional indicators
        {"1f44d-1f3fd", true},  // a skin-tone variant
        {"2764-fe0f", true},    // a text-style symbol with the emoji selector
        {"26bd", true},         // a symbol up to U+FFFF that is an emoji by default
        {"23-20e3", true},      // a keycap
        {"2764", false},        // the same symbol without the selector stays text
        {"30", false},          // digits in names stay letters
        {"23", false},
        {"1f1ff-1f1ff", false}, // a pair that names no country
        {"200d", false},        // the joiner draws nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(rects.count(c.key), c.listed ? 1u : 0u) << c.key;

    // Cells are the same size and do not overlap.
    const auto& smile = rects.at("1f600");
    const auto& flag = rects.at("1f1e9-1f1ea");
    EXPECT_FLOAT_EQ(smile[2], flag[2]);
    EXPECT_FLOAT_EQ(smile[3], flag[3]);
    EXPECT_TRUE(std::abs(smile[0] - flag[0]) >= smile[2] || std::abs(smile[1] - flag[1]) >= smile[3]);
}

} // namespace
