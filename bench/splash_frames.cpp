// CPU per frame of the windowed game while its splash fades in, against SDL's own cheapest frame: a
// window of the same size whose frame only clears and presents (the anchor, measured first in the same
// run, with the renderer the game picks on this machine: software without a GPU), and beside it plain
// SDL's own fade of a picture of the window's size (sdl_fade_ms), the floor of any fade. The game's cost is
// the difference between two runs that stop at frame 20 and at frame 110 (the splash shows from about
// frame 5 to frame 130), over the 90 frames between: start-up and exit cancel out. Counters: ms of
// CPU per frame for each and x_anchor, the game's over the anchor's (goal: at most 1.3). Needs a display: run under
// `xvfb-run -a`.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/QuietRun.h"

namespace {

namespace fs = std::filesystem;

constexpr int Width = 540;
constexpr int Height = 960;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// SDL's clear-and-present frame, in seconds of this thread's CPU, over `frames` frames; with `fade`,
// the frame also copies an opaque picture of the window's size at a changing alpha, as plain SDL
// fades a splash in.
double ClearAndPresentSeconds(int frames, bool fade)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return -1;
    SDL_Window* window = SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    double seconds = -1;
    SDL_Texture* picture = nullptr;
    if (renderer && fade) {
        std::vector<Uint32> pixels(static_cast<std::size_t>(Width) * Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                pixels[static_cast<std::size_t>(y) * Width + x] = 0xFF000000u | Uint32(x & 255) << 16 | Uint32(y & 255) << 8 | 0x40u;
        picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, Width, Height);
        if (picture) {
            SDL_UpdateTexture(picture, nullptr, pixels.data(), Width * 4);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        }
    }
    if (renderer && (!fade || picture)) {
        const double started = ThreadSeconds();
        for (int frame = 0; frame < frames; ++frame) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
            SDL_SetRenderDrawColor(renderer, 10, 12, 24, 255);
            SDL_RenderClear(renderer);
            if (picture) {
                SDL_SetTextureAlphaMod(picture, static_cast<Uint8>(frame * 2 % 255));
                SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            }
            SDL_RenderPresent(renderer);
        }
        seconds = (ThreadSeconds() - started) / frames;
    }
    if (picture)
        SDL_DestroyTexture(picture);
    if (renderer) {
        SDL_DestroyRenderer(renderer);
    }
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return seconds;
}

// The game's CPU seconds (its own process, user and system) for a windowed run of `frames` frames on
// a fresh data folder; negative when it did not run.
double GameSeconds(int frames)
{
    const fs::path binary = fs::read_symlink("/proc/self/exe").parent_path() / "quorvane";
    const fs::path dataDir = fs::temp_directory_path() / ("quorvane-bench-splash-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    const auto ran = QuietRun::Of(binary, {"--data-dir", dataDir.string(), "--window",
                                           std::to_string(Width) + "x" + std::to_string(Height), "--frames",
                                           std::to_string(frames)});
    fs::remove_all(dataDir);
    if (!ran || !ran->exitedZero)
        return -1;
    return ran->cpuSeconds;
}

void BM_SplashFrameCpu(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    const double anchor = ClearAndPresentSeconds(300, false);
    const double fadeFloor = ClearAndPresentSeconds(300, true);
    if (anchor < 0 || fadeFloor < 0) {
        state.SkipWithError("SDL could not open a window");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double shortRun = GameSeconds(20);
        const double longRun = GameSeconds(110);
        if (shortRun < 0 || longRun < 0) {
            state.SkipWithError("the game did not run");
            return;
        }
        total += (longRun - shortRun) / 90;
        ++runs;
    }
    const double perFrame = total / runs;
    state.counters["game_ms"] = perFrame * 1e3;
    state.counters["anchor_ms"] = anchor * 1e3;
    state.counters["x_anchor"] = perFrame / anchor;
    state.counters["sdl_fade_ms"] = fadeFloor * 1e3;
    state.counters["x_sdl_fade"] = perFrame / fadeFloor;
}
BENCHMARK(BM_SplashFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
