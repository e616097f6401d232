/*
 * Builds small UI scenes on a 200 × 300 canvas, renders them in memory and checks the colour of
 * chosen pixels. Each test adds objects under the fixture's canvas or one of its own, calls Draw,
 * which renders and then copies the result into picture, and samples that copy with At. A sample
 * shows the state of the latest Draw, so a change to the scene needs another Draw before it can be
 * checked. The fixture lays a white background first, so a point that nothing else covers reads
 * white. Positions count from the bottom-left, while the surfaces store their rows from the top;
 * At does the flip.
 */
#include "platform/desktop/CanvasRenderer.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/objects/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "support/AssetFiles.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Ints rather than bytes, so that a failed check prints numbers; a stream would write a uint8_t as
// a character. The defaulted comparison is what EXPECT_EQ uses.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Rgb; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Quads whose index runs each name a texture of their own, as text over several atlas pages does.
class TwoTextureQuads : public Graphic {
public:
    // To be set before the first Draw. A section whose texture is null is drawn with main.
    TextureRef left, right, main;
    TextureRef MainTexture() const override { return main; }

protected:
    // Splits the rectangle into two quads side by side. A quad takes six indices, so the sections
    // cover indices 0 … 5 and 6 … 11 and must follow the order of the AddRect calls. A 100 × 40
    // rectangle gives two quads of 50 × 40.
    void PopulateMesh(Mesh& mesh) override
    {
        const Rect area = rectTransform().GetRect();
        const float half = area.width / 2;
        mesh.AddRect({area.x, area.y, half, area.height}, {0, 0, 1, 1}, GetColor());
        mesh.AddRect({area.x + half, area.y, half, area.height}, {0, 0, 1, 1}, GetColor());
        mesh.sections.push_back({left, 0, 6});
        mesh.sections.push_back({right, 6, 6});
    }
};

// Fails while its mesh is being built; the exception's text reappears at the end of the log line
// that the last test expects.
class ThrowingGraphic : public Graphic {
protected:
    void PopulateMesh(Mesh&) override { throw std::runtime_error("no font"); }
};

// A single opaque texel gives the same colour at whatever UV it is sampled, so a test can compare
// exactly.
TextureRef Flat(const char* name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return Texture::FromPixels(name, 1, 1, {r, g, b, 255});
}

// A 200 × 300 screen whose canvas units are screen pixels, drawn by SDL's software renderer into
// memory: no window needed.
class CanvasRendering : public TestSupport::EngineTest {
protected:
    static constexpr int Width = 200;
    static constexpr int Height = 300;

    // The canvas's reference resolution equals the screen size, which makes one canvas unit one
    // pixel. The background is the first child of the canvas, so that what the tests add later is
    // drawn over it.
    CanvasRendering()
    {
        Screen::SetSize(Width, Height);
        output = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32);
        // Three bytes per pixel in the order red, green, blue, which is the layout At reads.
        picture = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 24, SDL_PIXELFORMAT_RGB24);
        sdl = SDL_CreateSoftwareRenderer(output);
        renderer = std::make_unique<CanvasRenderer>(sdl);
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>()->SetReferenceResolution({Width, Height});
        background = AddImage("Background", {Width / 2.0f, Height / 2.0f}, {Width, Height}, Color::White());
    }
    // Takes things down in order of use: the scene while the renderer still exists, then the
    // CanvasRenderer before the SDL renderer it was given, and that one before the surface it
    // paints on. The explicit reset matters, because a member would otherwise be destroyed only
    // after this body, when sdl is already gone.
    ~CanvasRendering() override
    {
        World::Reset();
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(output);
    }

    // An image whose centre sits at this screen point (origin bottom-left) under the canvas, or at
    // this offset from the parent's centre under another parent.
    Image* AddImage(const char* name, Vector2 centre, Vector2 size, Color color, GameObject* parent = nullptr)
    {
        GameObject* object = GameObject::Create(name, (parent ? parent : canvasObject)->transform());
        RectTransform& rect = RectOf(*object);
        rect.SetSizeDelta(size);
        // Anchored positions count from the parent's centre here. A screen point of (80, 150)
        // becomes (-20, 0) under the canvas; under another parent the offset is passed on as it
        // is.
        rect.SetAnchoredPosition(parent ? centre : centre - Vector2{Width / 2.0f, Height / 2.0f});
        auto* image = object->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }

    // Reads the picture back even when nothing was repainted, so At is valid after any call. The
    // result tells whether the renderer painted anything.
    bool Draw()
    {
        const bool changed = renderer->Draw();
        EXPECT_TRUE(renderer->ReadPicture(*picture));
        return changed;
    }

    // The colour drawn at a screen point (origin bottom-left).
    Rgb At(int x, int y) const
    {
        // Row 0 in memory is the top one, so y 0 reads row 299. The step is the pitch rather than
        // three times the width, as SDL may pad its rows.
        const auto* row = static_cast<const std::uint8_t*>(picture->pixels) + (Height - 1 - y) * picture->pitch;
        const std::uint8_t* pixel = row + x * 3;
        return {pixel[0], pixel[1], pixel[2]};
    }

    // Blending rounds to whole steps: half of 255 may come out as 127 or 128, and the tolerance
    // accepts both.
    static void ExpectNear(Rgb actual, Rgb expected, int tolerance = 2)
    {
        EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << actual << " is not " << expected;
        EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << actual << " is not " << expected;
        EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << actual << " is not " << expected;
    }

    // A copy, since the next Draw overwrites picture; it lets a test compare two moments byte by
    // byte.
    std::vector<std::uint8_t> PictureBytes() const
    {
        const auto* bytes = static_cast<const std::uint8_t*>(picture->pixels);
        return {bytes, bytes + picture->pitch * Height};
    }

    static constexpr Rgb White{255, 255, 255};
    static constexpr Rgb Red{255, 0, 0};
    static constexpr Rgb Green{0, 255, 0};
    static constexpr Rgb Blue{0, 0, 255};

    // SDL paints on output; the tests read only picture, which Draw refreshes.
    SDL_Surface* output = nullptr;
    SDL_Surface* picture = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<CanvasRenderer> renderer;
    GameObject* canvasObject = nullptr;
    Image* background = nullptr;
};

} // namespace

TEST_F(CanvasRendering, LaterSiblingsAndChildrenDrawOverWhatCameBefore)
{
    // Covers x 40 … 120 and y 110 … 190. The child's centre is at (50, 120), so it spans x 30 … 70
    // and y 100 … 140, and the point (45, 115) lies on both.
    Image* red = AddImage("Red", {80, 150}, {80, 80}, {1, 0, 0});
    AddImage("BlueChild", {-30, -30}, {40, 40}, {0, 0, 1}, &red->gameObject()); // over its parent
    AddImage("Green", {120, 150}, {80, 80}, {0, 1, 0});                         // over the red and its child
    Draw();
    EXPECT_EQ(At(50, 180), Red);
    EXPECT_EQ(At(45, 115), Blue);
    EXPECT_EQ(At(100, 150), Green); // where red and green overlap
    EXPECT_EQ(At(150, 150), Green);
    EXPECT_EQ(At(10, 10), White);
}

TEST_F(CanvasRendering, CanvasesDrawInSortingOrder)
{
    GameObject* overlay = GameObject::Create("Overlay");
    auto* overlayCanvas = overlay->AddComponent<Canvas>();
    overlayCanvas->SetReferenceResolution({Width, Height});
    // Offset (0, 0) from the overlay's centre is screen point (100, 150), the same place as the
    // square on the main canvas, so only the canvas order decides which one shows.
    AddImage("OnOverlay", {0, 0}, {50, 50}, {0, 0, 1}, overlay);
    AddImage("OnMain", {100, 150}, {50, 50}, {1, 0, 0}); // made later, but on the lower canvas
    overlayCanvas->SetSortingOrder(1);
    Draw();
    EXPECT_EQ(At(100, 150), Blue);
}

TEST_F(CanvasRendering, GroupFadesAndColourAlphaBlendOverWhatIsBelow)
{
    // The effective alpha is the product of the three. Green over white keeps green at 255, while
    // red and blue become 255 × (1 - alpha): 0.5 gives 127.5, about 128, and 0.5 × 0.5 = 0.25
    // gives 191.
    struct Case {
        const char* name;
        float outerAlpha, innerAlpha, colourAlpha;
        Rgb expected; // green over the white background
    } cases[] = {
        {"half", 0.5f, 1, 1, {128, 255, 128}},
        {"nested groups multiply", 0.5f, 0.5f, 1, {191, 255, 191}},
        {"group and colour alpha multiply", 0.5f, 1, 0.5f, {191, 255, 191}},
        {"faded out", 0, 1, 1, White},
        {"opaque", 1, 1, 1, Green},
    };
    // The centres lie 40 apart and the squares are 30 wide, so the five cases share one picture
    // without touching. The sampling loop below has to use the same start and step.
    float x = 20;
    for (const Case& c : cases) {
        GameObject* outer = GameObject::Create(c.name, canvasObject->transform());
        RectOf(*outer).SetAnchoredPosition({x - Width / 2.0f, 0});
        outer->AddComponent<CanvasGroup>()->SetAlpha(c.outerAlpha);
        Image* square = AddImage("Square", {0, 0}, {30, 30}, {0, 1, 0, c.colourAlpha}, outer);
        // The second group sits on the square itself, inside the outer group, so the two are
        // nested.
        square->gameObject().AddComponent<CanvasGroup>()->SetAlpha(c.innerAlpha);
        x += 40;
    }
    Draw();
    int at = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(At(at, 150), c.expected);
        at += 40;
    }
}

TEST_F(CanvasRendering, TheTintMultipliesTheGraphicsColour)
{
    Image* image = AddImage("Pressed", {100, 150}, {60, 60}, {1, 0.5f, 1});
    // Channel by channel: 1 × 0.5, 0.5 × 1 and 1 × 0 give (0.5, 0.5, 0), which is about (128, 128,
    // 0).
    image->SetTint({0.5f, 1, 0, 1});
    Draw();
    ExpectNear(At(100, 150), {128, 128, 0});
}

TEST_F(CanvasRendering, AnEmojiInASentenceDrawsInItsOwnColoursWhateverTheTextColour)
{
    GameObject* object = GameObject::Create("Sentence", canvasObject->transform());
    RectOf(*object).SetSizeDelta({190, 60}); // centred: x 5 … 195, y 120 … 180
    auto* label = object->AddComponent<Text>();
    label->SetFontSize(24);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetText("Hail \xF0\x9F\x98\x80 and \xE2\x9D\xA4\xEF\xB8\x8F!"); // a grinning face, a red heart
    const Color navy{0, 0, 0.6f};
    label->SetColor(navy);
    Draw();
    const std::vector<std::uint8_t> navyPicture = PictureBytes();

    // The limit on blue keeps the white background out, and the limits on green keep yellow and
    // red apart, so no pixel counts as both.
    auto isYellow = [](Rgb c) { return c.r > 200 && c.g > 160 && c.b < 100; };
    auto isRed = [](Rgb c) { return c.r > 180 && c.g < 80 && c.b < 80; };
    // Letter edges are mixed with the white below. At coverage a, blue exceeds red and green by
    // 153 × a, so the margin of 60 takes in pixels covered by roughly two fifths or more.
    auto isNavyInk = [](Rgb c) { return c.b > c.r + 60 && c.b > c.g + 60; };
    struct Spot {
        int x, y;
        Rgb colour;
    };
    // Emoji pixels of the navy picture, kept with their positions as the reference for the two
    // later draws.
    std::vector<Spot> emoji;
    int yellow = 0, red = 0, ink = 0;
    for (int y = 120; y < 180; ++y)
        for (int x = 5; x < 195; ++x) {
            const Rgb c = At(x, y);
            yellow += isYellow(c), red += isRed(c), ink += isNavyInk(c);
            if (isYellow(c) || isRed(c))
                emoji.push_back({x, y, c});
        }
    EXPECT_GT(yellow, 40);
    EXPECT_GT(red, 40);
    EXPECT_GT(ink, 40);

    // Another text colour recolours the letters and leaves the pictures as they were.
    label->SetColor({0, 0.6f, 0});
    Draw();
    // Shows that the new colour was really painted; otherwise the unchanged emoji below would
    // prove nothing.
    EXPECT_NE(PictureBytes(), navyPicture);
    int greenInk = 0;
    for (int y = 120; y < 180; ++y)
        for (int x = 5; x < 195; ++x) {
            const Rgb c = At(x, y);
            greenInk += c.g > c.r + 60 && c.g > c.b + 60;
        }
    EXPECT_GT(greenInk, 40);
    for (const Spot& spot : emoji)
        ASSERT_EQ(At(spot.x, spot.y), spot.colour) << "at " << spot.x << ", " << spot.y;

    // The colour's alpha fades them over the white below as it fades the letters.
    label->SetColor({0, 0.6f, 0, 0.5f});
    Draw();
    for (const Spot& spot : emoji) {
        SCOPED_TRACE(testing::Message() << "at " << spot.x << ", " << spot.y);
        // The formula also holds at soft emoji edges, which were already mixed with white: halving
        // the alpha moves any such colour halfway to 255. A channel of 100 becomes (100 + 255) / 2
        // = 177.
        ExpectNear(At(spot.x, spot.y), {(spot.colour.r + 255) / 2, (spot.colour.g + 255) / 2, (spot.colour.b + 255) / 2}, 3);
    }
}

TEST_F(CanvasRendering, MasksClipWhatLiesBelowThem)
{
    GameObject* viewport = GameObject::Create("Viewport", canvasObject->transform());
    RectOf(*viewport).SetSizeDelta({100, 40}); // centred: x 50 … 150, y 130 … 170
    viewport->AddComponent<RectMask>();
    Image* strip = AddImage("Strip", {0, 0}, {180, 40}, {1, 0, 0}, viewport);
    GameObject* inner = GameObject::Create("InnerViewport", strip->gameObject().transform());
    RectOf(*inner).SetSizeDelta({160, 20});
    RectOf(*inner).SetAnchoredPosition({60, 0}); // x 60 … 220: the outer mask still ends at 150
    inner->AddComponent<RectMask>();
    AddImage("Deeper", {0, 0}, {160, 20}, {0, 0, 1}, inner);
    Draw();
    // The inner viewport is 20 high around y 150 and ends at 160, so at y 165 the strip itself is
    // visible.
    EXPECT_EQ(At(55, 165), Red);
    EXPECT_EQ(At(30, 160), White); // on the strip, outside the mask
    EXPECT_EQ(At(170, 160), White);
    // Nested masks intersect: what lies below both shows only where the two overlap.
    EXPECT_EQ(At(100, 150), Blue);  // inside both masks
    EXPECT_EQ(At(155, 150), White); // inside the inner mask only
    EXPECT_EQ(At(100, 175), White); // above the mask
}

TEST_F(CanvasRendering, TexturesAreDrawnUprightThroughTheirUvRectangles)
{
    // Rows from the top: red, red, blue, blue.
    auto rows = Texture::FromPixels("rows", 1, 4, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255});
    GameObject* whole = GameObject::Create("Whole", canvasObject->transform());
    RectOf(*whole).SetSizeDelta({80, 80});
    RectOf(*whole).SetAnchoredPosition({-50, 0}); // x 10 … 90, y 110 … 190
    whole->AddComponent<RawImage>()->SetTexture(rows);
    GameObject* lower = GameObject::Create("LowerHalf", canvasObject->transform());
    RectOf(*lower).SetSizeDelta({80, 80});
    RectOf(*lower).SetAnchoredPosition({50, 0}); // x 110 … 190
    auto* lowerImage = lower->AddComponent<RawImage>();
    lowerImage->SetTexture(rows);
    lowerImage->SetUVRect({0, 0, 1, 0.5f}); // UVs from the bottom: the blue rows
    Draw();
    // Each texture row is stretched over 20 pixels. The samples at y 180 and 120 fall in the
    // middle of the top and bottom rows, away from the change of colour.
    EXPECT_EQ(At(50, 180), Red);
    EXPECT_EQ(At(50, 120), Blue);
    // With only the blue half stretched over the whole square, its upper part is blue too; UVs
    // counted from the top would make it red.
    EXPECT_EQ(At(150, 180), Blue);
    EXPECT_EQ(At(150, 120), Blue);
}

TEST_F(CanvasRendering, ASpriteShowsItsRectangleOfTheTexture)
{
    // 2 × 2, rows from the top: red, green / blue, white. Sprite rects count from the bottom-left.
    auto quarters =
        Texture::FromPixels("quarters", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    Image* topRight = AddImage("TopRight", {60, 150}, {40, 40}, Color::White());
    // Column 1, row 1 from the bottom is the top-right texel, green. It fills the whole 40 × 40
    // image, and the white image colour leaves it unchanged.
    topRight->SetSprite(Sprite::Make("green", quarters, {1, 1, 1, 1}));
    Image* bottomLeft = AddImage("BottomLeft", {140, 150}, {40, 40}, Color::White());
    bottomLeft->SetSprite(Sprite::Make("blue", quarters, {0, 0, 1, 1}));
    Draw();
    EXPECT_EQ(At(60, 150), Green);
    EXPECT_EQ(At(140, 150), Blue);
}

TEST_F(CanvasRendering, AFilledImageDrawsItsFillAmountFromItsOrigin)
{
    Image* horizontal = AddImage("Horizontal", {100, 200}, {100, 20}, {1, 0, 0}); // x 50 … 150
    horizontal->SetType(Image::Type::Filled);
    // A quarter of 100 pixels fills x 50 … 75, so x 60 is red and x 90 still shows the background.
    // Method and origin are left at their defaults.
    horizontal->SetFillAmount(0.25f);
    Image* vertical = AddImage("Vertical", {100, 100}, {20, 100}, {0, 0, 1}); // y 50 … 150
    vertical->SetType(Image::Type::Filled);
    vertical->SetFillMethod(Image::FillMethod::Vertical);
    vertical->SetFillOrigin(Image::FillOrigin::End);
    vertical->SetFillAmount(0.5f);
    Draw();
    EXPECT_EQ(At(60, 200), Red);
    EXPECT_EQ(At(90, 200), White);
    EXPECT_EQ(At(100, 140), Blue); // filled from the top down to 100
    EXPECT_EQ(At(100, 60), White);
}

TEST_F(CanvasRendering, MeshSectionsDrawWithTheirOwnTextures)
{
    GameObject* object = GameObject::Create("Text", canvasObject->transform());
    RectOf(*object).SetSizeDelta({100, 40});
    auto* quads = object->AddComponent<TwoTextureQuads>();
    quads->left = Flat("left", 255, 0, 0);
    quads->right = nullptr; // falls back to the main texture
    // Blue here and red on the left, so a blue right half can only come from the fallback.
    quads->main = Flat("main", 0, 0, 255);
    Draw();
    EXPECT_EQ(At(70, 150), Red);
    EXPECT_EQ(At(130, 150), Blue);
}

TEST_F(CanvasRendering, AMissingPictureDrawsThePlaceholder)
{
    // Stays alive until the test ends, so the asset folder is in place whether the file is looked
    // up at creation or while drawing.
    TestSupport::TempAssetsDir assets;
    Image* image = AddImage("Missing", {100, 150}, {50, 50}, Color::White());
    image->SetSprite(Sprite::Make("missing", Texture::FromAsset("nowhere/missing-in-renderer.png")));
    Draw();
    EXPECT_EQ(At(100, 150), (Rgb{255, 0, 255}));
    EXPECT_EQ(At(10, 10), White);
}

TEST_F(CanvasRendering, OnlyWhatChangedIsRepaintedAndThePictureMatchesAWholeRepaint)
{
    // The three graphics lie far apart, so a repaint that covered more than the moved one would
    // show in the size of the rectangle.
    Image* moving = AddImage("Moving", {50, 50}, {20, 20}, {1, 0, 0});
    Image* fading = AddImage("Fading", {150, 250}, {20, 20}, {0, 1, 0});
    auto pixels = Texture::FromPixels("pixels", 1, 1, {0, 0, 255, 255});
    GameObject* raw = GameObject::Create("Raw", canvasObject->transform());
    RectOf(*raw).SetSizeDelta({20, 20});
    RectOf(*raw).SetAnchoredPosition({50, -100}); // centre (150, 50)
    raw->AddComponent<RawImage>()->SetTexture(pixels);

    EXPECT_TRUE(Draw());
    EXPECT_FALSE(Draw()) << "nothing changed, so nothing to present";
    const SDL_Rect none = renderer->LastRepaint();
    EXPECT_TRUE(SDL_RectEmpty(&none));

    // The square goes from x 40 … 60 to x 50 … 70. Together that is 30 × 20, or 32 × 22 with a
    // pixel on each side, just within the limits below.
    RectOf(moving->gameObject()).SetAnchoredPosition(Vector2{60, 50} - Vector2{100, 150});
    EXPECT_TRUE(Draw());
    const SDL_Rect repaint = renderer->LastRepaint();
    EXPECT_LE(repaint.w, 34); // the old and the new place and a pixel around them
    EXPECT_LE(repaint.h, 24);
    EXPECT_EQ(At(65, 50), Red);
    EXPECT_EQ(At(45, 50), White);

    fading->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // Only the texture's contents change; the RawImage is not touched, and the renderer still has
    // to notice.
    pixels->SetPixels(1, 1, {255, 255, 0, 255});
    EXPECT_TRUE(Draw());
    ExpectNear(At(150, 250), {128, 255, 128});
    EXPECT_EQ(At(150, 50), (Rgb{255, 255, 0}));

    moving->gameObject().SetActive(false); // fewer graphics: everything is repainted
    EXPECT_TRUE(Draw());
    EXPECT_EQ(At(65, 50), White);

    const auto built = PictureBytes();
    // Nothing in the scene has changed since the last Draw, so without this call Draw would return
    // false, as it did for the second frame.
    renderer->Invalidate();
    EXPECT_TRUE(Draw());
    EXPECT_EQ(PictureBytes(), built) << "the repaints left a different picture than a whole repaint";
}

TEST_F(CanvasRendering, AGraphicThatThrowsIsLeftOutAndLoggedOnce)
{
    GameObject* broken = GameObject::Create("Broken", canvasObject->transform());
    broken->AddComponent<ThrowingGraphic>();
    AddImage("After", {100, 150}, {40, 40}, {1, 0, 0});
    // Three draws with a single expected log entry show that the error is not repeated every
    // frame.
    for (int frame = 0; frame < 3; ++frame)
        Draw();
    EXPECT_EQ(At(100, 150), Red);
    // Compares the whole list of errors, so an additional one of another kind fails the test too.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Cannot draw ThrowingGraphic on 'Broken': no font"}));
}
