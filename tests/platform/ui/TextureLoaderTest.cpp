/*
 * Checks the three ways a texture gets its pixels: from a PNG once they are needed, from a flat
 * placeholder when the file cannot be used, and from bytes given in code. Files are written to a
 * temporary assets folder and named by the same relative path when the texture is made. The log is
 * part of the result: a good load leaves it empty, and a failing path adds one warning however
 * many textures use it.
 */
#include "platform/ui/TextureLoader.h"

#include "support/AssetFiles.h"
#include "platform/ui/Image.h"
#include "platform/ui/Texture.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Engine;

namespace {

class TextureLoading : public TestSupport::UiTest {
protected:
    TestSupport::TempAssetsDir assets;
};

bool IsPlaceholder(const Texture& texture)
{
    // An empty buffer is refused first, because the loop would accept it without comparing
    // anything. The exact size also keeps each 4-byte comparison inside the buffer.
    const auto& pixels = texture.Pixels();
    if (pixels.empty() || pixels.size() != static_cast<std::size_t>(texture.Width() * texture.Height() * 4))
        return false;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        if (std::memcmp(&pixels[i], TextureLoader::PlaceholderRgba, 4) != 0)
            return false;
    return true;
}

std::size_t LinesStartingWith(const CapturingLogSink& log, const std::string& start)
{
    std::size_t count = 0;
    // Searching backwards from position 0 can match only at the very beginning, which makes this a
    // prefix test.
    for (const auto& text : log.Texts())
        count += text.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

} // namespace

TEST_F(TextureLoading, APngGivesItsSizeAndItsPixelsRowsFromTheTop)
{
    // 2 × 3: a red top row, a green middle row, a half-transparent blue bottom row.
    ASSERT_TRUE(assets.WritePng("pictures/rows.png", 2, 3,
                                {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 0, 0,
                                 255, 128}));
    auto texture = Texture::FromAsset("pictures/rows.png");
    EXPECT_EQ(texture->Width(), 0); // nothing is read until it is needed
    texture->EnsureLoaded();
    ASSERT_EQ(texture->Width(), 2);
    ASSERT_EQ(texture->Height(), 3);
    const auto& pixels = texture->Pixels();
    // At four bytes a pixel a row takes 8, so the middle row starts at byte 8 and the last pixel
    // of the bottom row at byte 20.
    ASSERT_EQ(pixels.size(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + 8, pixels.begin() + 12),
              (std::vector<std::uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + 20, pixels.end()), (std::vector<std::uint8_t>{0, 0, 255, 128}));
    EXPECT_EQ(texture->Revision(), 1u);
    texture->EnsureLoaded(); // read once only
    EXPECT_EQ(texture->Revision(), 1u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TextureLoading, AnImageKeepsTheAspectOfItsPictureWithoutAWindow)
{
    ASSERT_TRUE(assets.WritePng("wide.png", 4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 255)));
    RectTransform& rect = MakeRect("Picture", {200, 200});
    auto* image = rect.gameObject().AddComponent<Image>();
    image->SetSprite(Sprite::Make("wide", Texture::FromAsset("wide.png")));
    image->SetPreserveAspect(true);
    // The test does not call EnsureLoaded, so the image has to obtain the picture's size itself. A
    // 4 × 2 picture in a 200 × 200 box is limited by the width and comes out 200 × 100.
    const Rect drawn = image->DrawnRect();
    EXPECT_FLOAT_EQ(drawn.width, 200);
    EXPECT_FLOAT_EQ(drawn.height, 100);
    EXPECT_EQ(image->GetSprite()->PixelSize(), Vector2(4, 2));
}

TEST_F(TextureLoading, AMissingOrBrokenFileGivesAFlatPlaceholderLoggedOncePerPath)
{
    // This file exists but does not decode, while the missing ones cannot be opened; both failures
    // must end in a placeholder.
    ASSERT_TRUE(assets.WriteBytes("broken.png", "not a picture at all"));
    struct Case {
        const char* path;
        int expectedWidth, expectedHeight; // as the scene gave them
        int width, height;                 // of the placeholder
    } cases[] = {
        {"missing.png", 0, 0, 1, 1},
        {"broken.png", 0, 0, 1, 1},
        {"missing-wide.png", 400, 100, 64, 16}, // kept small, in the expected aspect
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto first = Texture::FromAsset(c.path, c.expectedWidth, c.expectedHeight);
        auto second = Texture::FromAsset(c.path, c.expectedWidth, c.expectedHeight);
        first->EnsureLoaded();
        second->EnsureLoaded();
        // 400 × 100 divided by 6.25 gives 64 × 16, still 4 : 1; without an expected size the
        // placeholder is a single pixel.
        EXPECT_EQ(first->Width(), c.width);
        EXPECT_EQ(first->Height(), c.height);
        EXPECT_TRUE(IsPlaceholder(*first));
        EXPECT_TRUE(IsPlaceholder(*second));
        EXPECT_EQ(LinesStartingWith(log, std::string("Texture '") + c.path + "' cannot be read ("), 1u);
    }
    // Six failed loads over three paths leave three warnings.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
}

TEST_F(TextureLoading, TexturesMadeInCodeAreLeftAlone)
{
    auto texture = Texture::FromPixels("made", 1, 1, {1, 2, 3, 4});
    // No file stands behind this texture, so the call must neither replace the pixels nor log a
    // failed read.
    texture->EnsureLoaded();
    EXPECT_EQ(texture->Pixels(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(log.Lines().empty());
}
