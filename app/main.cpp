#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/LocalRecordsServer.h"
#include "app/scenes/DemoScene.h"
#include "app/scenes/ExampleScene.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/GameSceneDialogs.h"
#include "app/scenes/LoadingScene.h"
#include "platform/services/CommandLine.h"
#include "platform/services/RotatingFile.h"
#include "platform/time/HeadlessDriver.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/Preferences.h"
#include "platform/services/StopRequest.h"
#include "platform/scenes/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/objects/World.h"
#include "platform/audio/AudioDevice.h"
#include "platform/desktop/DesktopDriver.h"

using namespace Engine;

namespace {

void RegisterScenes(const CommandLine& options)
{
    LoadingScene::Register();
    if (options.autoplay) {
        // The auto-player answers cards on its own from the first frame; dialogs would stand in its way.
        GameScene::Register({.startAtOnce = true, .autoplay = true});
    } else {
        GameSceneDialogs::RegisterGameSceneWithDialogs();
    }
}

int RunHeadless(const CommandLine& options)
{
    if (options.screenshot)
        Log::Warning("A screenshot needs the window; --headless writes none");
    HeadlessDriver driver(1.0f / 60.0f);
    const long frames = options.frames > 0 ? options.frames : 600;
    long frame = 0;
    for (; frame < frames && !StopRequest::Requested(); ++frame)
        driver.Step();
    if (StopRequest::Requested()) {
        Log::Info("Quorvane: stopped by signal " + std::to_string(StopRequest::Signal()) + " after " +
                  std::to_string(frame) + " frames");
        return 0;
    }
    Log::Info("Quorvane: ran " + std::to_string(frames) + " frames without a window; the scene is '" +
              SceneManager::ActiveSceneName() + "'.");
    return 0;
}

int RunWindowed(const CommandLine& options)
{
    DesktopDriver driver({.frames = options.frames, .screenshot = options.screenshot});
    if (!driver.Open()) {
        std::fprintf(stderr, "quorvane: no window can be opened here; --headless runs without one\n");
        return 1;
    }
    return driver.Run() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine options = CommandLine::Parse(argc, argv);
    if (options.help) {
        std::puts(CommandLine::Usage());
        return 0;
    }
    if (!options.errors.empty()) {
        for (const auto& error : options.errors)
            std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        std::fprintf(stderr, "%s\n", CommandLine::Usage());
        return 2;
    }
    options.Apply();
    StopRequest::Install();
    // Every file the game creates (store, logs, settings) is the player's alone.
    ::umask(077);
    if (const auto problem = Paths::PrepareDataDir()) {
        std::fprintf(stderr, "quorvane: %s\n", problem->c_str());
        return 2;
    }
    if (!Log::OpenFile(Paths::DataDir() / "logs" / "quorvane.log", ReadFileLimits("LogFileMaxKilobytes", "LogFilesKept")))
        Log::Warning("Cannot write the log file in " + Paths::DataDir().string());

    // Without a records server root in the settings the records table comes from a server on this machine.
    LocalRecordsServer::Install();
    AudioDevice::Open(options.headless ? AudioDevice::Output::Silent : AudioDevice::Output::Speakers);
    Time::SetTargetFrameRate(60);

    if (options.demo) {
        DemoScene::Register();
        SceneManager::LoadScene(DemoScene::Name);
    } else if (options.example) {
        ExampleScene::Register();
        SceneManager::LoadScene(ExampleScene::Name);
    } else {
        RegisterScenes(options);
        SceneManager::LoadScene(LoadingScene::Name);
    }

    const int status = options.headless ? RunHeadless(options) : RunWindowed(options);
    // Objects go with their hooks now, while everything they use still exists.
    World::Reset();
    LocalRecordsServer::Stop();
    AudioDevice::Close();
    Preferences::ResetDefault();
    return status;
}
