// Starts the real game binary under a virtual X display, lets it draw the demo scene for a few
// frames and looks at the screenshot it writes.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "app/scenes/DemoScene.h"
#include "support/Screenshot.h"
#include "support/TempDataDir.h"

namespace {

using TestSupport::FindOnPath;

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class Screenshot {
public:
    explicit Screenshot(const std::filesystem::path& file)
    {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Screenshot()
    {
        if (surface)
            SDL_FreeSurface(surface);
    }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool Loaded() const { return surface != nullptr; }
    int Width() const { return surface->w; }
    int Height() const { return surface->h; }
    // x from the left, y from the top, in pixels.
    Rgb At(int x, int y) const
    {
        const auto* pixel = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 3;
        return {pixel[0], pixel[1], pixel[2]};
    }
    // A point of the demo scene's canvas (reference units from its centre, y up), as the canvas
    // places it for this window size.
    Rgb AtCanvas(Engine::Vector2 point) const
    {
        const float logWidth = std::log2(Width() / DemoScene::ReferenceResolution.x);
        const float logHeight = std::log2(Height() / DemoScene::ReferenceResolution.y);
        const float scale = std::exp2((logWidth + logHeight) / 2);
        return At(static_cast<int>(Width() / 2.0f + point.x * scale), static_cast<int>(Height() / 2.0f - point.y * scale));
    }
    // The share of the pixels in a box of the canvas (centre and size in reference units) that lie
    // within the tolerance of a colour.
    double ShareNear(Engine::Vector2 centre, Engine::Vector2 size, Rgb colour, int tolerance) const
    {
        int near = 0, all = 0;
        for (float y = centre.y - size.y / 2; y < centre.y + size.y / 2; y += 2)
            for (float x = centre.x - size.x / 2; x < centre.x + size.x / 2; x += 2) {
                const Rgb c = AtCanvas({x, y});
                near += std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                                std::abs(c.b - colour.b) <= tolerance
                            ? 1
                            : 0;
                ++all;
            }
        return all ? static_cast<double>(near) / all : 0;
    }
    std::size_t DistinctColours() const
    {
        std::set<int> colours;
        for (int y = 0; y < Height(); y += 4)
            for (int x = 0; x < Width(); x += 4) {
                const Rgb c = At(x, y);
                colours.insert(c.r << 16 | c.g << 8 | c.b);
            }
        return colours.size();
    }

private:
    SDL_Surface* surface = nullptr;
};

void ExpectColour(Rgb actual, Engine::Color expected, int tolerance, const char* what)
{
    const Rgb wanted{static_cast<int>(std::lround(expected.r * 255)), static_cast<int>(std::lround(expected.g * 255)),
                     static_cast<int>(std::lround(expected.b * 255))};
    const bool near = std::abs(actual.r - wanted.r) <= tolerance && std::abs(actual.g - wanted.g) <= tolerance &&
                      std::abs(actual.b - wanted.b) <= tolerance;
    EXPECT_TRUE(near) << what << ": " << actual << ", expected " << wanted;
}

Engine::Color Blend(Engine::Color over, Engine::Color under, float alpha)
{
    return {over.r * alpha + under.r * (1 - alpha), over.g * alpha + under.g * (1 - alpha),
            over.b * alpha + under.b * (1 - alpha)};
}

struct RendererCase {
    const char* name;
    const char* environment; // put before the command
    // Leaks are looked for only where SDL does not unload the GL driver on the way out: the
    // allocations such drivers leave then lie in code that is gone, and no suppression can name them.
    bool checkLeaks;
};

} // namespace

TEST(DemoScreenshot, TheGameDrawsTheDemoScenesKnownColours)
{
    const std::filesystem::path xvfbRun = FindOnPath("xvfb-run");
    if (xvfbRun.empty())
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb), so the window cannot be opened here";

    // The game looks at OpenGL only where a GPU device exists; elsewhere it goes straight to software.
    const bool gpuDevice = std::filesystem::exists("/dev/dri");
    const RendererCase cases[] = {
        {"the renderer the game picks", "", !gpuDevice},
        {"SDL's software renderer", "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0", true},
        {"OpenGL", "SDL_RENDER_DRIVER=opengl", false},
    };
    for (const RendererCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDataDir data;
        const std::filesystem::path shot = data.Path() / "shots" / "demo.png";
        const std::filesystem::path output = data.Path() / "output.txt";
        std::string environment = c.environment;
#if defined(__SANITIZE_ADDRESS__)
        if (!c.checkLeaks) {
            const char* options = std::getenv("ASAN_OPTIONS");
            environment += std::string(" ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0";
        }
#endif
        const std::string command = "env " + environment + " timeout 120 " + xvfbRun.string() + " -a '" +
                                    QUORVANE_BINARY + "' --demo --frames 20 --screenshot '" + shot.string() +
                                    "' --data-dir '" + data.Path().string() + "' > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string said = ReadFile(output);
        if (std::string(c.environment).find("opengl") != std::string::npos &&
            said.find("Cannot draw into the window") != std::string::npos)
            continue; // no OpenGL on this virtual display: the other cases still cover the window
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << said;
        ASSERT_NE(said.find("Screenshot of frame 20 written to"), std::string::npos) << said;

        const Screenshot picture(shot);
        ASSERT_TRUE(picture.Loaded()) << IMG_GetError();
        EXPECT_EQ(picture.Width(), 540);
        EXPECT_EQ(picture.Height(), 960);
        EXPECT_GT(picture.DistinctColours(), 8u) << "the screenshot is blank";

        const Engine::Vector2 card = DemoScene::CardCentre, cardHalf = DemoScene::CardSize / 2;
        ExpectColour(picture.AtCanvas(card + cardHalf - Engine::Vector2{20, 20}), DemoScene::CardColor, 2, "card");
        ExpectColour(picture.AtCanvas(DemoScene::RedSquareCentre), DemoScene::RedSquareColor, 2, "red square");
        ExpectColour(picture.AtCanvas(DemoScene::FadedSquareCentre),
                     Blend(DemoScene::FadedSquareColor, DemoScene::CardColor, DemoScene::FadedSquareAlpha), 3,
                     "half-faded green square over the white card");
        ExpectColour(picture.AtCanvas(DemoScene::BadgeCentre), {245 / 255.0f, 190 / 255.0f, 40 / 255.0f}, 8,
                     "the badge picture's middle");
        ExpectColour(picture.AtCanvas(DemoScene::BadgeCentre + Engine::Vector2{0, DemoScene::BadgeRectSize.y / 2 - 10}),
                     DemoScene::CardColor, 2, "the badge's transparent surround, its aspect kept");
        const float barLeft = DemoScene::BarCentre.x - DemoScene::BarSize.x / 2;
        ExpectColour(picture.AtCanvas({barLeft + DemoScene::BarSize.x * 0.2f, DemoScene::BarCentre.y}),
                     DemoScene::BarFillColor, 2, "the filled part of the bar");
        ExpectColour(picture.AtCanvas({barLeft + DemoScene::BarSize.x * 0.9f, DemoScene::BarCentre.y}),
                     DemoScene::BarTrackColor, 2, "the empty part of the bar");
        ExpectColour(picture.AtCanvas(DemoScene::MaskCentre), DemoScene::StripColor, 2, "the strip inside its mask");
        ExpectColour(picture.AtCanvas(DemoScene::MaskCentre + Engine::Vector2{DemoScene::MaskSize.x / 2 + 50, 0}),
                     DemoScene::CardColor, 2, "the strip clipped away outside its mask");
        ExpectColour(picture.AtCanvas(DemoScene::ButtonEdge), DemoScene::ButtonColor, 2, "button");
        // The title: white glyphs over the background, covering some of its box but far from all of it.
        const double covered = picture.ShareNear(DemoScene::TitleCentre, {600, 100}, {255, 255, 255}, 40);
        EXPECT_GT(covered, 0.1) << "no title text drawn";
        EXPECT_LT(covered, 0.7) << "the title is a block, not text";
        // The background picture is teal at its top and navy at its bottom: drawn upright from the PNG.
        ExpectColour(picture.At(270, 3), {40 / 255.0f, 110 / 255.0f, 140 / 255.0f}, 8, "background top");
        ExpectColour(picture.At(270, 956), {12 / 255.0f, 20 / 255.0f, 48 / 255.0f}, 8, "background bottom");
    }
}
