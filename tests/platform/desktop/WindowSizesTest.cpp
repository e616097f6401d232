// The real game started in windows of many shapes and sizes, from a small phone to a 4K monitor,
// portrait and landscape, on a machine without a GPU: each run gets to the first card, and its
// screenshot shows the card's cream paper whole (no crash, no striped wedges across it).

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDataDir.h"

namespace {

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An X server of its own, on a display number it picks itself (so runs side by side never race for one).
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(pipeEnds[0]);
            const std::string fd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "3900x2250x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        std::string number;
        char c = 0;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeEnds[0]);
        if (!number.empty())
            name = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return name; } // empty: no server

private:
    pid_t pid = -1;
    std::string name;
};

struct Paper {
    double share = 0;        // of the window
    double middle = 0;       // of the card's middle, where nothing but paper is
};

// The card's paper runs from (250, 242, 223) at its top to (242, 228, 197) at its bottom.
bool IsPaper(const std::uint8_t* p)
{
    return p[0] >= 232 && p[1] >= 215 && p[2] >= 180 && p[2] <= 235 && p[0] - p[2] >= 12 && p[0] - p[2] <= 60;
}

Paper MeasurePaper(SDL_Surface* rgb)
{
    auto pixel = [&](int x, int y) { return static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3; };
    auto share = [&](int left, int top, int right, int bottom) {
        const int step = std::max(1, (right - left) / 200);
        int paper = 0, all = 0;
        for (int y = top; y < bottom; y += step)
            for (int x = left; x < right; x += step) {
                ++all;
                paper += IsPaper(pixel(x, y)) ? 1 : 0;
            }
        return all ? static_cast<double>(paper) / all : 0.0;
    };
    // The game's column is a portrait phone's shape, centred; the card sits in its middle, its
    // question typed above the part looked at and its answers below it.
    const int column = std::min(rgb->w, rgb->h * 9 / 16);
    return {share(0, 0, rgb->w, rgb->h),
            share(rgb->w / 2 - column / 6, rgb->h * 45 / 100, rgb->w / 2 + column / 6, rgb->h * 60 / 100)};
}

struct Size {
    int width, height;
};

struct GameRun {
    Size size;
    const char* renderer; // the environment that picks it
    std::filesystem::path shot, output;
    int status = -1;
};

} // namespace

TEST(WindowSizes, EverySizeStartsAndDrawsTheFirstCard)
{
    if (system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb), so no window can be opened here";
    const VirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

#if defined(__SANITIZE_ADDRESS__)
    // A sanitized game runs several times slower: the sizes that crashed or striped, and the extremes.
    const Size sizes[] = {{720, 1280}, {1920, 1080}, {320, 480}, {1080, 1920}};
#else
    const Size sizes[] = {{562, 1000}, {580, 1000},  {700, 1100},  {720, 1280},  {1000, 1000},
                          {1200, 1000}, {1280, 1024}, {1920, 1080}, {1920, 1200}, {320, 480},
                          {1080, 1920}, {2560, 1440}, {3840, 2160}};
#endif
    // The game's own choice on a machine without a GPU, and SDL's software renderer asked for by name.
    const char* renderers[] = {"", "SDL_RENDER_DRIVER=software"};
    TestSupport::TempDataDir data;
    std::vector<GameRun> runs;
    for (const char* renderer : renderers)
        for (const Size& size : sizes) {
            const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) +
                                     (*renderer ? "-software" : "-default");
            runs.push_back({size, renderer, data.Path() / (name + ".png"), data.Path() / (name + ".txt")});
        }

    // Side by side, a few at a time. The auto-player takes the shortest way to the first card (Enter
    // through the policy and the start dialog); steady frames reach it at the same frame on any machine.
    auto play = [&](GameRun& run) {
        const std::filesystem::path dataDir = data.Path() / (run.shot.stem().string() + "-data");
        std::filesystem::create_directories(dataDir);
        std::string environment = run.renderer;
#if defined(__SANITIZE_ADDRESS__)
        // SDL's software renderer asked for by name still shows its frames through a GL texture, and
        // the GL driver's allocations lie in code that is unloaded by the exit: no suppression names them.
        if (*run.renderer) {
            const char* options = std::getenv("ASAN_OPTIONS");
            environment += std::string(" ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0";
        }
#endif
        const std::string command =
            "env DISPLAY=" + display.Name() + " " + environment + " timeout 300 '" + QUORVANE_BINARY +
            "' --steady --autoplay --frames 250 --window " + std::to_string(run.size.width) + "x" +
            std::to_string(run.size.height) + " --screenshot '" + run.shot.string() + "' --data-dir '" +
            dataDir.string() + "' > '" + run.output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    };
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < runs.size(); i = next++)
            play(runs[i]);
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < 7; ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();

    for (const GameRun& run : runs) {
        SCOPED_TRACE(run.shot.filename().string());
        ASSERT_EQ(run.status, 0) << ReadFile(run.output);
        SDL_Surface* loaded = IMG_Load(run.shot.string().c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError() << "\n" << ReadFile(run.output);
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgb, nullptr);
        EXPECT_EQ(rgb->w, run.size.width);
        EXPECT_EQ(rgb->h, run.size.height);
        const Paper paper = MeasurePaper(rgb);
        SDL_FreeSurface(rgb);
        EXPECT_GT(paper.share, 0.05) << "the card is not drawn";
        EXPECT_GT(paper.middle, 0.9) << "the card's paper is broken up";
    }
}
