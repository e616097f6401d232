#pragma once
// The game a person plays: a window with the user interface drawn into it, driving the same engine
// the headless driver steps. Each frame: wait for the frame's turn (the target frame rate, or vsync),
// poll the window's events, run the engine's frame with the measured frame time (input reaches the
// engine in its input stage), draw, present. The canvas follows the window's drawable size.
//
//     DesktopDriver driver({.frames = options.frames, .screenshot = options.screenshot});
//     if (!driver.Open()) return 1;
//     return driver.Run() ? 0 : 1;

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/events/Connection.h"

struct SDL_Window;
struct SDL_Renderer;

namespace Engine {

class CanvasRenderer;
class DesktopInput;
class FramePacer;

class DesktopDriver {
public:
    // The smallest window the game keeps readable in (its layout scales to fit any shape above it).
    static constexpr int MinimumWidth = 320;
    static constexpr int MinimumHeight = 480;

    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Quorvane";
        long frames = 0; // stop after this many frames; 0 runs until the window is closed
        std::optional<std::filesystem::path> screenshot; // the last frame is written here as a PNG
        // Each frame is one step of the target frame rate in game and real time, run as soon as the
        // last one is drawn: frame N shows the same moment however fast the machine draws.
        bool steady = false;
    };

    DesktopDriver();
    explicit DesktopDriver(Options options);
    ~DesktopDriver();
    DesktopDriver(const DesktopDriver&) = delete;
    DesktopDriver& operator=(const DesktopDriver&) = delete;

    // Opens the window and its renderer; false (logged) when there is no display to open it on,
    // also when SDL could only fall back to a driver that shows nothing.
    [[nodiscard]] bool Open();
    // Runs frames until the window is closed, Quit is called or the frame limit is reached. False
    // when a screenshot was asked for and could not be written.
    [[nodiscard]] bool Run();
    // Ends the run after the current frame.
    void Quit() { quitting = true; }

    long FramesRun() const { return framesRun; }

private:
    bool CreateWindowAndRenderer(bool software);
    void PollEvents();
    void FollowWindowSize();
    bool DrawFrame();
    bool WriteScreenshot(const std::filesystem::path& file);

    Options options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<CanvasRenderer> canvasRenderer;
    std::unique_ptr<DesktopInput> input;
    std::unique_ptr<FramePacer> pacer;
    ScopedConnection inputCallback; // before input goes: its callback dispatches to it
    bool videoStarted = false;
    bool quitting = false;
    long framesRun = 0;
};

} // namespace Engine
