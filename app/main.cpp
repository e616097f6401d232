#include <cstdio>

#include "app/scenes/DemoScene.h"
#include "app/scenes/GameScene.h"
#include "data/Balance.h"
#include "platform/CommandLine.h"
#include "platform/HeadlessDriver.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/audio/AudioDevice.h"
#include "platform/desktop/DesktopDriver.h"

using namespace Engine;

namespace {

int RunHeadless(const CommandLine& options)
{
    if (options.screenshot)
        Log::Warning("A screenshot needs the window; --headless writes none");
    HeadlessDriver driver(1.0f / 60.0f);
    const long frames = options.frames > 0 ? options.frames : 120;
    for (long frame = 0; frame < frames; ++frame)
        driver.Step();
    Log::Info("Quorvane: ran " + std::to_string(frames) + " frames of scene '" + SceneManager::ActiveSceneName() +
              "' without a window.");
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
    if (!Log::OpenFile(Paths::DataDir() / "logs" / "quorvane.log"))
        Log::Warning("Cannot write the log file in " + Paths::DataDir().string());

    AudioDevice::Open(options.headless ? AudioDevice::Output::Silent : AudioDevice::Output::Speakers);
    Time::SetTargetFrameRate(60);

    if (options.demo) {
        DemoScene::Register();
        SceneManager::LoadScene(DemoScene::Name);
    } else {
        // Until the boot scene exists, load the bank here and start the day loop at once.
        try {
            Balance::InitData();
        } catch (const std::exception& error) {
            Log::Error(std::string("The question bank could not be loaded: ") + error.what());
        }
        GameScene::Register({.startAtOnce = true, .autoplay = options.autoplay});
        SceneManager::LoadScene(GameScene::Name);
    }

    const int status = options.headless ? RunHeadless(options) : RunWindowed(options);
    // Objects go with their hooks now, while everything they use still exists.
    World::Reset();
    AudioDevice::Close();
    Preferences::ResetDefault();
    return status;
}
