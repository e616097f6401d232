// The real game binary as a player or a script starts it: playing by itself headless, and refusing
// to run unseen when there is no display.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

GameRun RunGame(const std::string& environment, const std::string& arguments, const TestSupport::TempDataDir& data)
{
    const std::filesystem::path output = data.Path() / "output.txt";
    const std::string command = "env " + environment + " timeout 240 '" + QUORVANE_BINARY + "' " + arguments +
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
