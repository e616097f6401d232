#include "platform/desktop/DesktopDriver.h"

#include "platform/services/StopRequest.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "platform/objects/World.h"
#include "platform/desktop/CanvasRenderer.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/FramePacer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

// A longer frame (a stall, a dragged window) reaches the game as this much frame time; real time
// still gets the whole of it.
constexpr double LongestFrame = 1.0 / 3.0;

// Whether the renderer draws through OpenGL that Mesa rasterises on the CPU (a machine without a GPU,
// a virtual display). SDL's own software renderer costs far less there, since only the changed part
// of each frame is painted and nothing is copied through a GL pipeline.
bool RasterisesOnCpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString)
        return false;
    constexpr unsigned int RendererName = 0x1F01; // GL_RENDERER
    const auto* name = reinterpret_cast<const char*>(getString(RendererName));
    if (!name)
        return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, cpu))
            return true;
    return false;
}

// Whether the machine may have a GPU at all. On Linux every GPU driver makes a device under
// /dev/dri; without one, OpenGL could only rasterise on the CPU, and loading it just to find that
// out would cost tens of megabytes.
bool MayHaveGpu()
{
#if defined(__linux__)
    std::error_code error;
    return std::filesystem::is_directory("/dev/dri", error) && !std::filesystem::is_empty("/dev/dri", error);
#else
    return true;
#endif
}

int RenderDriverIndex(std::string_view name)
{
    for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(index, &info) == 0 && name == info.name)
            return index;
    }
    return -1;
}

bool IsInvisibleVideoDriver(std::string_view name) { return name == "offscreen" || name == "dummy" || name == "evdev"; }

// A failure that repeats every frame is logged the first time only.
void ReportOnce(const std::string& message)
{
    static std::set<std::string> reported;
    static const ProcessState::Registration registration{"DesktopDriver reports", [] { reported.clear(); }};
    if (reported.insert(message).second)
        Log::Error(message);
}

} // namespace

DesktopDriver::DesktopDriver() : DesktopDriver(Options{}) {}

DesktopDriver::DesktopDriver(Options options_)
    : options(std::move(options_)), input(std::make_unique<DesktopInput>()), pacer(std::make_unique<FramePacer>())
{
}

DesktopDriver::~DesktopDriver()
{
    canvasRenderer.reset(); // its textures belong to the renderer
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool DesktopDriver::Open()
{
    if (window)
        return true;
    // Leave a desktop compositor running while the game is open.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    videoStarted = true;
    // Without a display SDL falls back to drivers that draw nowhere; a game nobody can see is no use.
    const char* videoDriver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (videoDriver && IsInvisibleVideoDriver(videoDriver) && !(asked && std::string_view(asked) == videoDriver)) {
        Log::Error(std::string("Cannot open a window: no display (SDL found only its '") + videoDriver + "' driver)");
        return false;
    }
    const bool chosenOutside = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!chosenOutside && !MayHaveGpu()) {
        Log::Info("No GPU here; drawing with SDL's software renderer");
        if (!CreateWindowAndRenderer(true))
            return false;
    } else if (!CreateWindowAndRenderer(false)) {
        return false;
    } else if (!chosenOutside && RasterisesOnCpu(renderer)) {
        Log::Info("OpenGL rasterises on the CPU here; drawing with SDL's software renderer instead");
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        renderer = nullptr;
        window = nullptr;
        if (!CreateWindowAndRenderer(true))
            return false;
    }
    SDL_SetWindowMinimumSize(window, MinimumWidth, MinimumHeight);

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // SDL's software renderer reports vsync but cannot wait for the display.
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && std::string_view(info.name) != "software";
    SDL_DisplayMode mode{};
    const int refresh = SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(window), 0), &mode) == 0
                            ? mode.refresh_rate
                            : 0;
    pacer->SetVsync(vsync, refresh);

    // SDL starts with text input on; it follows the focused control from here.
    SDL_StopTextInput();
    canvasRenderer = std::make_unique<CanvasRenderer>(renderer);
    FollowWindowSize();
    inputCallback = World::AddFrameCallback(FrameStage::Input, [this] { input->DispatchQueued(); });
    Log::Info("Window " + std::to_string(Screen::Width()) + " x " + std::to_string(Screen::Height()) + " drawn by " +
              info.name + (vsync ? " with vsync" : " without vsync") +
              (refresh > 0 ? " at " + std::to_string(refresh) + " Hz" : std::string()));
    return true;
}

bool DesktopDriver::CreateWindowAndRenderer(bool software)
{
    // A software window is shown without a GL texture in between, which would cost it its advantage.
    if (software)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    if (software) {
        renderer = SDL_CreateRenderer(window, RenderDriverIndex("software"), 0);
    } else {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!renderer) {
        Log::Error(std::string("Cannot draw into the window: ") + SDL_GetError());
        return false;
    }
    return true;
}

void DesktopDriver::FollowWindowSize()
{
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
        return; // a minimised window keeps the layout it had
    int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetRendererOutputSize(renderer, &drawableWidth, &drawableHeight);
    if (width <= 0 || height <= 0 || drawableWidth <= 0 || drawableHeight <= 0)
        return;
    input->SetGeometry({static_cast<float>(width), static_cast<float>(height)},
                       {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
    if (Screen::Width() != drawableWidth || Screen::Height() != drawableHeight) {
        Screen::SetSize(drawableWidth, drawableHeight);
        Canvas::ApplyAll();
    }
}

void DesktopDriver::PollEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quitting = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                quitting = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                canvasRenderer->Invalidate();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                FollowWindowSize();
                break;
            default:
                break;
            }
        } else if (event.type == SDL_RENDER_DEVICE_RESET) {
            canvasRenderer->ResetDevice();
        } else if (event.type == SDL_RENDER_TARGETS_RESET) {
            canvasRenderer->Invalidate();
        } else if (DesktopInput::IsInput(event)) {
            input->Queue(event);
        }
    }
}

bool DesktopDriver::DrawFrame()
{
    try {
        return canvasRenderer->Draw();
    } catch (const std::exception& error) {
        ReportOnce(std::string("Exception while drawing: ") + error.what());
    } catch (...) {
        ReportOnce("Exception while drawing");
    }
    canvasRenderer->Invalidate();
    return true;
}

bool DesktopDriver::Run()
{
    if (!window && !Open())
        return false;
    double last = -1;
    bool presented = false;
    while (!quitting) {
        try {
            const int target = Time::TargetFrameRate();
            double real = target > 0 ? 1.0 / target : 1.0 / 60;
            if (!options.steady) {
                const double now = pacer->WaitForNextFrame(target, presented);
                if (last >= 0)
                    real = now - last;
                last = now;
            }
            PollEvents();
            if (StopRequest::Requested())
                quitting = true;
            if (quitting)
                break;
            World::Frame(static_cast<float>(std::min(real, LongestFrame)), static_cast<float>(real));
            input->FollowFocus();
            presented = false;
            if (!(SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) && DrawFrame()) {
                SDL_RenderPresent(renderer);
                presented = true;
            }
        } catch (const std::exception& error) {
            ReportOnce(std::string("Exception in the frame loop: ") + error.what());
        } catch (...) {
            ReportOnce("Exception in the frame loop");
        }
        ++framesRun;
        if (options.frames > 0 && framesRun >= options.frames)
            break;
    }
    if (!options.screenshot)
        return true;
    DrawFrame(); // brings the picture up to date should the loop have ended before drawing
    return WriteScreenshot(*options.screenshot);
}

bool DesktopDriver::WriteScreenshot(const std::filesystem::path& file)
{
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        Log::Error(std::string("Cannot take a screenshot: ") + SDL_GetError());
        return false;
    }
    bool written = false;
    if (!canvasRenderer->ReadPicture(*surface)) {
        Log::Error(std::string("Cannot read the window's pixels: ") + SDL_GetError());
    } else {
        std::error_code error;
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), error);
        if (IMG_SavePNG(surface, file.string().c_str()) != 0) {
            Log::Error("Cannot write the screenshot " + file.string() + ": " + SDL_GetError());
        } else {
            Log::Report("Screenshot of frame " + std::to_string(framesRun) + " written to " + file.string());
            written = true;
        }
    }
    SDL_FreeSurface(surface);
    return written;
}

} // namespace Engine
