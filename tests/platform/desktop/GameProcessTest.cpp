// The real game binary as a player or a script starts it: playing by itself headless, refusing to run
// unseen when there is no display, and loading the desktop module (SDL) only for a window.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/desktop/DesktopModule.h"
#include "support/TempDataDir.h"

namespace {

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct GameRun {
    int status = -1;
    std::string said;
};

GameRun RunGame(const std::string& environment, const std::string& arguments, const TestSupport::TempDataDir& data,
               const std::filesystem::path& binary = QUORVANE_BINARY)
{
    const std::filesystem::path output = data.Path() / "output.txt";
    const std::string command = "env " + environment + " timeout 240 '" + binary.string() + "' " + arguments +
                                " --data-dir '" + data.Path().string() + "' > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(output)};
}

} // namespace

TEST(GameProcess, AutoplayHeadlessPlaysGameAfterGame)
{
    TestSupport::TempDataDir data;
    // 16 minutes of game time at 60 frames a second: room for several games.
    const GameRun run = RunGame("", "--headless --autoplay --frames 60000", data);
    ASSERT_EQ(run.status, 0) << run.said;
    const std::string log = ReadFile(data.Path() / "logs" / "quorvane.log");
    for (int game = 1; game <= 3; ++game)
        EXPECT_NE(log.find("AutoPlayer: game " + std::to_string(game) + " over after "), std::string::npos)
            << "game " << game << " did not end\n"
            << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    // The terminal is kept for warnings: the day loop's info lines go to the log file only.
    EXPECT_NE(log.find("Answer Pressed = "), std::string::npos);
    EXPECT_EQ(run.said.find("Answer Pressed = "), std::string::npos) << run.said;
}

TEST(GameProcess, WithoutADisplayTheWindowedGameSaysSoAndExitsWith2)
{
    TestSupport::TempDataDir data;
    const GameRun run = RunGame("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 5", data);
    EXPECT_EQ(run.status, 2) << run.said;
    EXPECT_NE(run.said.find("no window can be opened here"), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("--headless"), std::string::npos) << run.said;
}

// What the dynamic loader maps (LD_DEBUG=files names every object it loads): SDL with the window's
// module, nothing of either in a headless run, which pays for every library at start-up.
TEST(GameProcess, OnlyAWindowedRunLoadsTheDesktopModuleAndSdl)
{
    struct Case {
        const char* environment;
        const char* arguments;
        int status;
        bool loadsDesktop;
    };
    const Case cases[] = {
        {"LD_DEBUG=files", "--headless --frames 1", 0, false},
        // No display: the window cannot open, but the module and SDL were loaded to find that out.
        {"-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LD_DEBUG=files", "--frames 5", 2, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments);
        TestSupport::TempDataDir data;
        const GameRun run = RunGame(test.environment, test.arguments, data);
        EXPECT_EQ(run.status, test.status) << run.said.substr(0, 2000);
        // The loader's "file=<name> [0];  needed by" and "calling init: <path>" lines show what was mapped.
        ASSERT_NE(run.said.find("calling init: "), std::string::npos) << "LD_DEBUG wrote nothing";
        EXPECT_EQ(run.said.find(Engine::DesktopModule::FileName) != std::string::npos, test.loadsDesktop);
        EXPECT_EQ(run.said.find("file=libSDL2-2.0.so.0") != std::string::npos, test.loadsDesktop);
    }
}

// A game whose module went missing (a half-removed install) or is not a library at all says what is
// wrong and exits with 2, as without a display; a headless run does not need the module at all.
TEST(GameProcess, WithoutAUsableDesktopModuleTheWindowedGameSaysSoAndTheHeadlessOneRuns)
{
    // The binary alone in a folder beside the build's (a hard link keeps it cheap; /proc/self/exe then
    // names this folder).
    const std::filesystem::path folder = std::filesystem::path(QUORVANE_BINARY).parent_path() /
                                         ("module-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path binary = folder / "quorvane";
    const std::filesystem::path module = folder / Engine::DesktopModule::FileName;
    std::error_code error;
    std::filesystem::create_hard_link(QUORVANE_BINARY, binary, error);
    if (error)
        std::filesystem::copy_file(QUORVANE_BINARY, binary, std::filesystem::copy_options::overwrite_existing);

    struct Case {
        const char* name;
        const char* contents; // nullptr: no module file
        std::string said;
    };
    const Case cases[] = {
        {"missing", nullptr, "the desktop module " + module.string() + " is missing, so no window can be opened"},
        {"not a library", "not an ELF file\n", "cannot load the desktop module " + module.string() + " ("},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestSupport::TempDataDir data;
        std::filesystem::remove(module, error);
        if (test.contents)
            std::ofstream(module, std::ios::binary) << test.contents;
        const GameRun windowed = RunGame("", "--frames 5", data, binary);
        const GameRun headless = RunGame("", "--headless --frames 1", data, binary);
        EXPECT_EQ(windowed.status, 2) << windowed.said;
        EXPECT_NE(windowed.said.find(test.said), std::string::npos) << windowed.said;
        EXPECT_NE(windowed.said.find("--headless"), std::string::npos) << windowed.said;
        EXPECT_EQ(headless.status, 0) << headless.said;
    }
    std::filesystem::remove_all(folder, error);
}
