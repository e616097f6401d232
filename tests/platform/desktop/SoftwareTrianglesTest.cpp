// Pictures drawn large by SDL's software renderer: a full-window picture and a turned one come out
// with the right colours (the rasteriser's integer products overflow for such triangles unless the
// renderer draws them as copies or cuts them), and the pieces of a cut mesh cover it exactly.

#include "platform/desktop/SoftwareTriangles.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/desktop/CanvasRenderer.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

constexpr Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255};

// 512 × 512, quarters from the top: red, green / blue, white.
TextureRef Quarters()
{
    constexpr int Size = 512;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(Size * Size * 4);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const Rgb c = y < Size / 2 ? (x < Size / 2 ? Red : Green) : (x < Size / 2 ? Blue : White);
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                         static_cast<std::uint8_t>(c.b), 255});
        }
    return Texture::FromPixels("quarters", Size, Size, std::move(pixels));
}

// A portrait window of a large phone, drawn into memory by SDL's software renderer.
class LargeSoftwareWindow : public TestSupport::EngineTest {
protected:
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;

    LargeSoftwareWindow()
    {
        Screen::SetSize(Width, Height);
        output = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32);
        picture = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 24, SDL_PIXELFORMAT_RGB24);
        sdl = SDL_CreateSoftwareRenderer(output);
        renderer = std::make_unique<CanvasRenderer>(sdl);
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>()->SetReferenceResolution({Width, Height});
    }
    ~LargeSoftwareWindow() override
    {
        World::Reset();
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(output);
    }

    RawImage* AddPicture(Vector2 size, float degrees)
    {
        GameObject* object = GameObject::Create("Picture", canvasObject->transform());
        RectOf(*object).SetSizeDelta(size);
        object->transform().SetLocalEulerAngles({0, 0, degrees});
        auto* image = object->AddComponent<RawImage>();
        image->SetTexture(Quarters());
        return image;
    }

    void Draw()
    {
        renderer->Draw();
        ASSERT_TRUE(renderer->ReadPicture(*picture));
    }

    // x from the left, y from the top.
    Rgb At(int x, int y) const
    {
        const auto* pixel = static_cast<const std::uint8_t*>(picture->pixels) + y * picture->pitch + x * 3;
        return {pixel[0], pixel[1], pixel[2]};
    }

    // The colour at a point given in the picture's own frame (from its centre, x right, y down,
    // in pixels), turned with the picture.
    Rgb AtTurned(float x, float y, float degrees) const
    {
        const float angle = degrees * static_cast<float>(M_PI) / 180;
        // The canvas turns counter-clockwise with y up: with y down, the turn is clockwise.
        const float screenX = x * std::cos(angle) + y * std::sin(angle);
        const float screenY = -x * std::sin(angle) + y * std::cos(angle);
        return At(static_cast<int>(std::lround(Width / 2.0f + screenX)), static_cast<int>(std::lround(Height / 2.0f + screenY)));
    }

    SDL_Surface* output = nullptr;
    SDL_Surface* picture = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<CanvasRenderer> renderer;
    GameObject* canvasObject = nullptr;
};

} // namespace

TEST_F(LargeSoftwareWindow, LargePicturesKeepTheirColoursUprightOrTurned)
{
    struct Case {
        Vector2 size;
        float degrees;
    };
    const Case cases[] = {
        {{Width, Height}, 0},     // the whole window: drawn as a copy of the texture
        {{1000, 1000}, 30},       // turned: cut into pieces
        {{3000, 3000}, -45},      // reaching far beyond the window on every side
    };
    GameObject* last = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y << " turned " << c.degrees);
        if (last)
            last->SetActive(false);
        last = &AddPicture(c.size, c.degrees)->gameObject();
        Draw();
        // Well inside each quarter, and near the picture's corners where the texel coordinates are
        // largest (as far as the window shows them).
        for (const float inset : {0.25f, 0.45f}) {
            const float x = std::min(c.size.x * inset, 370.0f), y = std::min(c.size.y * inset, 370.0f);
            EXPECT_EQ(AtTurned(-x, -y, c.degrees), Red) << "inset " << inset;
            EXPECT_EQ(AtTurned(x, -y, c.degrees), Green) << "inset " << inset;
            EXPECT_EQ(AtTurned(-x, y, c.degrees), Blue) << "inset " << inset;
            EXPECT_EQ(AtTurned(x, y, c.degrees), White) << "inset " << inset;
        }
    }
}

// The pieces of a cut triangle fill the part of it inside the area, no more and no less, with the
// texture coordinates it had there.
TEST(SoftwareTriangles, CutPiecesCoverTheTriangleWithinTheArea)
{
    const SDL_Vertex triangle[3] = {{{-5000, -300}, {255, 255, 255, 255}, {0, 0}},
                                    {{3000, 100}, {255, 255, 255, 255}, {1, 0}},
                                    {{200, 2500}, {255, 255, 255, 255}, {0, 1}}};
    const int indices[3] = {0, 1, 2};
    ASSERT_TRUE(SoftwareTriangles::NeedCutting(triangle, indices, 3, 512, 512)) << "a large textured triangle";
    const SDL_Rect area{0, 0, 1080, 1920};
    std::vector<SDL_Vertex> pieces;
    std::vector<int> pieceIndices;
    SoftwareTriangles::Cut(triangle, indices, 3, area, pieces, pieceIndices);
    ASSERT_FALSE(pieceIndices.empty());
    EXPECT_FALSE(SoftwareTriangles::NeedCutting(pieces.data(), pieceIndices.data(),
                                                static_cast<int>(pieceIndices.size()), 4096, 4096));

    auto cross = [](SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
        return static_cast<double>(b.x - a.x) * (c.y - a.y) - static_cast<double>(b.y - a.y) * (c.x - a.x);
    };
    // Every piece lies within the triangle, near the area, and carries the triangle's own texture
    // coordinates at its corners (u grows along the first edge, v along the second).
    const double whole = cross(triangle[0].position, triangle[1].position, triangle[2].position);
    double covered = 0;
    for (std::size_t i = 0; i < pieceIndices.size(); i += 3) {
        const SDL_Vertex* corner[3] = {&pieces[pieceIndices[i]], &pieces[pieceIndices[i + 1]], &pieces[pieceIndices[i + 2]]};
        covered += std::fabs(cross(corner[0]->position, corner[1]->position, corner[2]->position)) / 2;
        for (const SDL_Vertex* v : corner) {
            const double u = cross(triangle[0].position, v->position, triangle[2].position) / whole;
            const double w = cross(triangle[0].position, triangle[1].position, v->position) / whole;
            EXPECT_NEAR(v->tex_coord.x, u, 1e-3);
            EXPECT_NEAR(v->tex_coord.y, w, 1e-3);
            EXPECT_GE(v->position.x, -SoftwareTriangles::CellSize);
            EXPECT_LE(v->position.x, 1080 + SoftwareTriangles::CellSize);
            EXPECT_GE(v->position.y, -SoftwareTriangles::CellSize);
            EXPECT_LE(v->position.y, 1920 + SoftwareTriangles::CellSize);
        }
    }
    // The pieces cover whole cells: the part of the triangle within the cells that reach into the
    // area, counted by sampling a grid of points.
    double inside = 0;
    const int cell = SoftwareTriangles::CellSize;
    for (float y = -static_cast<float>(cell) + 0.5f; y < 1920 + cell; y += 4)
        for (float x = -static_cast<float>(cell) + 0.5f; x < 1080 + cell; x += 4) {
            const int column = static_cast<int>(std::floor(x / cell)), row = static_cast<int>(std::floor(y / cell));
            if (column < -1 || column > 1081 / cell || row < -1 || row > 1921 / cell)
                continue;
            const SDL_FPoint p{x, y};
            const double a = cross(triangle[0].position, triangle[1].position, p);
            const double b = cross(triangle[1].position, triangle[2].position, p);
            const double c = cross(triangle[2].position, triangle[0].position, p);
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
                inside += 16;
        }
    EXPECT_NEAR(covered, inside, inside * 0.01);
}

TEST(SoftwareTriangles, OnlyAnUprightRectangleOfOneColourOnWholeTexelsIsACopy)
{
    struct Case {
        const char* what;
        SDL_Vertex corners[4]; // bottom-left, top-left, top-right, bottom-right, as images lay them out
        bool copy;
    };
    const SDL_Color white{255, 255, 255, 255}, red{255, 0, 0, 255};
    const Case cases[] = {
        {"an image", {{{0, 100}, white, {0, 1}}, {{0, 0}, white, {0, 0}}, {{50, 0}, white, {1, 0}}, {{50, 100}, white, {1, 1}}}, true},
        {"mirrored", {{{0, 100}, white, {1, 1}}, {{0, 0}, white, {1, 0}}, {{50, 0}, white, {0, 0}}, {{50, 100}, white, {0, 1}}}, false},
        {"two colours", {{{0, 100}, white, {0, 1}}, {{0, 0}, red, {0, 0}}, {{50, 0}, white, {1, 0}}, {{50, 100}, white, {1, 1}}}, false},
        {"turned", {{{0, 100}, white, {0, 1}}, {{10, 0}, white, {0, 0}}, {{60, 0}, white, {1, 0}}, {{50, 100}, white, {1, 1}}}, false},
        {"between texels", {{{0, 100}, white, {0, 0.3f}}, {{0, 0}, white, {0, 0}}, {{50, 0}, white, {1, 0}}, {{50, 100}, white, {1, 0.3f}}}, false},
        {"tiled", {{{0, 100}, white, {0, 2}}, {{0, 0}, white, {0, 0}}, {{50, 0}, white, {2, 0}}, {{50, 100}, white, {2, 2}}}, false},
    };
    const int indices[6] = {0, 1, 2, 2, 3, 0};
    for (const Case& c : cases) {
        const auto quad = SoftwareTriangles::AsQuad(c.corners, indices, 16, 16);
        EXPECT_EQ(quad.has_value(), c.copy) << c.what;
        if (quad && c.copy) {
            EXPECT_EQ(quad->source.w, 16) << c.what;
            EXPECT_FLOAT_EQ(quad->destination.w, 50) << c.what;
            EXPECT_FLOAT_EQ(quad->destination.h, 100) << c.what;
        }
    }
}
