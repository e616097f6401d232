/*
 * Tries TextureCache against SDL's software renderer, which draws into a small surface in memory,
 * so no window is needed. The tests ask the cache for the device copy of a texture and check when
 * it uploads anew, refuses, lets a copy go or shrinks a picture. Upload count, cache size and
 * captured log serve as evidence, and the last test also reads back drawn pixels.
 */
#include "platform/desktop/TextureCache.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/services/Log.h"

using namespace Engine;

namespace {

class TextureUploads : public ::testing::Test {
protected:
    TextureUploads()
    {
        // RGBA32 lays the bytes out as red, green, blue, alpha on any machine, so drawn pixels can
        // be read back byte by byte.
        output = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(output);
        cache = std::make_unique<TextureCache>(renderer);
    }
    ~TextureUploads() override
    {
        // The order matters: the cached textures belong to the renderer, and the renderer draws
        // into the surface, so each goes before what it depends on.
        cache.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(output);
    }

    SDL_Surface* output = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureCache> cache;
    CapturingLogSink log;
};

} // namespace

TEST_F(TextureUploads, ATextureIsUploadedOnceUntilItsPixelsChange)
{
    auto texture = Texture::FromPixels("dot", 1, 1, {1, 2, 3, 255});
    std::uint64_t first = 0, again = 0, changed = 0;
    SDL_Texture* uploaded = cache->Get(texture, &first);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(cache->Get(texture, &again), uploaded);
    EXPECT_EQ(again, first);
    EXPECT_EQ(cache->Uploads(), 1u);

    texture->SetPixels(2, 1, {9, 9, 9, 255, 9, 9, 9, 255}); // a new size: a new device texture
    SDL_Texture* resized = cache->Get(texture, &changed);
    ASSERT_NE(resized, nullptr);
    // The number tells the copies apart where a pointer might not, since a new SDL_Texture may
    // land at a freed one's address.
    EXPECT_NE(changed, first);
    EXPECT_EQ(cache->Uploads(), 2u);
    int width = 0;
    SDL_QueryTexture(resized, nullptr, nullptr, &width, nullptr);
    EXPECT_EQ(width, 2);
}

TEST_F(TextureUploads, CopiesOfTexturesThatAreGoneAreFreed)
{
    auto kept = Texture::FromPixels("kept", 1, 1, {0, 0, 0, 255});
    auto dropped = Texture::FromPixels("dropped", 1, 1, {0, 0, 0, 255});
    cache->Get(kept);
    cache->Get(dropped);
    EXPECT_EQ(cache->Size(), 2u);
    // Letting go of this reference has to be enough for Collect to see the texture as gone.
    dropped.reset();
    cache->Collect();
    EXPECT_EQ(cache->Size(), 1u);
}

TEST_F(TextureUploads, PixelsThatDoNotFillTheTextureAreRefusedOnce)
{
    // A 4 × 4 texture needs 4 * 4 * 4 = 64 bytes, and this one has 4.
    auto texture = Texture::FromPixels("short", 4, 4, {0, 0, 0, 255});
    EXPECT_EQ(cache->Get(texture), nullptr);
    EXPECT_EQ(cache->Get(texture), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Texture 'short' cannot be drawn (it has no pixels of its size)"}));
    // The refusal lasts only as long as the bad pixels: one pixel of 4 bytes fits a 1 × 1 texture.
    texture->SetPixels(1, 1, {0, 0, 0, 255});
    EXPECT_NE(cache->Get(texture), nullptr);
}

TEST_F(TextureUploads, TheSoftwareRendererGetsLargePicturesHalvedToFit)
{
    // A full-screen splash: SDL's software renderer crashed drawing triangles from a texture this tall.
    std::vector<std::uint8_t> pixels(1080u * 1920u * 4u);
    // A single flat colour stays the same when neighbouring pixels are merged, so the halved copy
    // can be checked against the original values.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;
        pixels[i + 1] = 100;
        pixels[i + 2] = 50;
        pixels[i + 3] = 255;
    }
    auto splash = Texture::FromPixels("splash", 1080, 1920, std::move(pixels));
    SDL_Texture* uploaded = cache->Get(splash, nullptr);
    ASSERT_NE(uploaded, nullptr);
    int width = 0, height = 0;
    SDL_QueryTexture(uploaded, nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);

    // Drawn across the output, it keeps its colour.
    SDL_Vertex corners[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}}, {{8, 0}, {255, 255, 255, 255}, {1, 0}},
                             {{8, 8}, {255, 255, 255, 255}, {1, 1}}, {{0, 8}, {255, 255, 255, 255}, {0, 1}}};
    // Two triangles share the diagonal from corner 0 to corner 2. Texture coordinates run from 0
    // to 1, so they hold for the halved copy too.
    const int indices[6] = {0, 1, 2, 2, 3, 0};
    ASSERT_EQ(SDL_RenderGeometry(renderer, uploaded, corners, 4, indices, 6), 0);
    const auto* drawn = static_cast<const std::uint8_t*>(output->pixels) + 4 * 4; // row 0, pixel 4
    EXPECT_NEAR(drawn[0], 200, 2);
    EXPECT_NEAR(drawn[1], 100, 2);
    EXPECT_NEAR(drawn[2], 50, 2);
}
