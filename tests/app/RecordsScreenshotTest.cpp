// The records dialogs as a player sees them: this test program runs itself again under a virtual X
// display, where the game scene with its dialogs is drawn into a real window and the last frame is
// written as a PNG; the pictures are then looked at here. The table comes from the records server the
// game runs for itself, holding a rival whose name has a flag and the player, whose row is orange.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "services/LocalRecordsServer.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/GameSceneDialogs.h"
#include "data/PlayerData.h"
#include "online/ServerController.h"
#include "platform/desktop/DesktopDriver.h"
#include "platform/objects/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/Settings.h"
#include "platform/time/Time.h"
#include "core/UI/Dialog.h"
#include "support/DataStoreTest.h"
#include "support/LocalRecordsTest.h"
#include "support/ScopedEnvironment.h"
#include "support/Screenshot.h"
#include "support/TempDataDir.h"
#include "ui/EnterNameDialog.h"
#include "ui/RecordsDialog.h"

namespace {

using TestSupport::FindOnPath;
using TestSupport::Orange;
using TestSupport::Picture;

constexpr const char* ShotVariable = "QUORVANE_RECORDS_SHOT";
constexpr const char* ModeVariable = "QUORVANE_RECORDS_SHOT_MODE";
constexpr const char* Flag = "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa"; // DE
constexpr const char* Smile = "\xf0\x9f\x99\x82";
constexpr const char* Party = "\xf0\x9f\x8e\x89";

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The red stripe of the German flag as the emoji font draws it; nothing else in these dialogs is red.
bool FlagRed(int r, int g, int b) { return r > 180 && g < 50 && b < 50; }
// The smiley's yellow face as the atlas draws it; the panels' gold rim is darker and bluer.
bool SmileyYellow(int r, int g, int b) { return r > 235 && g > 180 && b < 60; }

// Draws one of the dialogs in a window and writes the last frame; run under the virtual display.
class RecordsScreenshotChild : public TestSupport::LocalRecordsTest {};

TEST_F(RecordsScreenshotChild, DISABLED_Draw)
{
    const char* shot = std::getenv(ShotVariable);
    const char* mode = std::getenv(ModeVariable);
    ASSERT_TRUE(shot && mode) << "run by RecordsScreenshot.NameEntryAndTableAsDrawn";
    const bool table = std::string(mode) == "table";

    StoreAs("rival-1", std::string("Rival ") + Flag, 30);
    StoreAs("rival-2", std::string("Ana ") + Party + Smile, 21);
    StoreAs("rival-3", "Bo", 7);
    Store().SetString("UserId", "player-7");
    PlayerData::SetName(std::string("Zo\xc3\xab ") + Smile);
    PlayerData::SetGamesCount(2);
    PlayerData::SetAllDaysCount(20);
    PlayerData::SetMaxDaysPerGameCount(12);

    GameSceneDialogs::RegisterGameSceneWithDialogs();
    Engine::SceneManager::LoadScene(GameScene::Name);
    Engine::Time::SetTargetFrameRate(60);
    long frame = 0;
    const Engine::ScopedConnection script = Engine::World::AddFrameCallback(Engine::FrameStage::EndOfFrame, [&frame, table] {
        if (++frame == 20)
            CORE::UI::Dialog::OpenDialog(std::string(table ? RecordsDialog::Name : EnterNameDialog::Name));
    });
    Engine::DesktopDriver window({.frames = 200, .screenshot = std::filesystem::path(shot)});
    ASSERT_TRUE(window.Open());
    EXPECT_TRUE(window.Run());
}

TEST(RecordsScreenshot, NameEntryAndTableAsDrawn)
{
    const std::filesystem::path xvfbRun = FindOnPath("xvfb-run");
    if (xvfbRun.empty())
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb), so the window cannot be opened here";
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    TestSupport::TempDataDir folder;
    for (const char* mode : {"name", "table"}) {
        SCOPED_TRACE(mode);
        const std::filesystem::path shot = folder.Path() / (std::string(mode) + ".png");
        const std::filesystem::path output = folder.Path() / (std::string(mode) + ".txt");
        std::string environment = std::string(ShotVariable) + "='" + shot.string() + "' " + ModeVariable + "=" + mode;
#if defined(__SANITIZE_ADDRESS__)
        // The display's GL driver leaves allocations in code that is unloaded by then.
        const char* options = std::getenv("ASAN_OPTIONS");
        environment += std::string(" ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0";
#endif
        const std::string command = "env " + environment + " timeout 120 " + xvfbRun.string() + " -a '" + self.string() +
                                    "' --gtest_also_run_disabled_tests --gtest_filter=RecordsScreenshotChild.DISABLED_Draw > '" +
                                    output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << ReadFile(output);
        if (const char* keep = std::getenv("QUORVANE_RECORDS_SHOTS_KEEP"))
            std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                       std::filesystem::copy_options::overwrite_existing);

        const Picture picture(shot);
        ASSERT_TRUE(picture.Loaded()) << IMG_GetError();
        if (std::string(mode) == "name") {
            EXPECT_EQ(picture.Count(0, 1, Orange), 0) << "no table yet";
            // The field holds the stored "Zoë 🙂": its emoji is a picture, not an empty box.
            EXPECT_GT(picture.Count(0.44f, 0.52f, SmileyYellow), 100) << "the field's emoji is drawn as a picture";
            EXPECT_EQ(picture.Count(0, 0.44f, SmileyYellow) + picture.Count(0.52f, 1, SmileyYellow), 0);
        } else {
            // The rows lie at the top of the panel, below its header: the player's row in orange, the
            // rival's flag.
            EXPECT_GT(picture.Count(0.15f, 0.5f, Orange), 150) << "the player's own row is highlighted";
            EXPECT_GT(picture.Count(0.15f, 0.5f, FlagRed), 20) << "the flag is drawn as a picture";
        }
    }
}

} // namespace
