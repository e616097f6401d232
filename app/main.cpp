#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include "control/AutoPlayer.h"
#include "control/KeyboardShortcuts.h"
#include "services/LocalRecordsServer.h"
#include "control/ChronicleAtStart.h"
#include "control/RecordsAtStart.h"
#include "app/scenes/DemoScene.h"
#include "app/scenes/ExampleScene.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/GameSceneDialogs.h"
#include "app/scenes/LoadingScene.h"
#include "core/DataStore.h"
#include "platform/services/CommandLine.h"
#include "platform/services/DataDirLock.h"
#include "platform/services/RotatingFile.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "platform/services/StopRequest.h"
#include "platform/scenes/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/audio/AudioDevice.h"
#include "platform/desktop/DesktopModule.h"

using namespace Engine;

namespace {

void RegisterScenes(const CommandLine& options)
{
    LoadingScene::Register();
    GameSceneDialogs::RegisterGameSceneWithDialogs();
    // The keys live as long as the process; the auto-player presses them through every scene, the
    // policy of a first start included.
    KeyboardShortcuts::Instance();
    if (options.records)
        RecordsAtStart::Install();
    if (options.chronicle)
        ChronicleAtStart::Install(*options.chronicle);
    if (options.autoplay) {
        GameObject* player = GameObject::Create("AutoPlayer");
        DontDestroyOnLoad(player);
        AutoPlayer* autoPlayer = player->AddComponent<AutoPlayer>();
        // Without a window nobody reads along: the game plays as fast as its own waits allow. Steady
        // frames are not watched at the game's pace either, so the presses come as quickly.
        if (options.headless || options.steady)
            autoPlayer->pause = 0.1f;
        if (options.headless)
            autoPlayer->completeTyping = true;
    }
}

int RunHeadless(const CommandLine& options)
{
    if (options.screenshot)
        Log::Warning("A screenshot needs the window; --headless writes none");
    HeadlessDriver driver(1.0f / 60.0f);
    // Playing by itself, the game goes on game after game until it is stopped.
    const long frames = options.frames > 0 ? options.frames : (options.autoplay ? -1 : 600);
    long frame = 0;
    for (; (frames < 0 || frame < frames) && !StopRequest::Requested(); ++frame)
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

int RunWindowed(const DesktopModule::Entry& desktop, const CommandLine& options)
{
    const std::string screenshot = options.screenshot ? options.screenshot->string() : std::string();
    DesktopModule::WindowRequest window{.frames = options.frames,
                                        .screenshot = options.screenshot ? screenshot.c_str() : nullptr,
                                        .steady = options.steady};
    if (options.windowSize) {
        window.width = options.windowSize->first;
        window.height = options.windowSize->second;
    }
    const int status = desktop.runWindow(&window);
    if (status == DesktopModule::NoWindow) {
        std::fprintf(stderr, "quorvane: no window can be opened here (is there a display?); "
                             "--headless runs the game without one\n");
        return 2;
    }
    return status == DesktopModule::Ran ? 0 : 1;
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
    // The terminal gets what needs a person's eye; the log file keeps every line.
    Log::SetTerminalLevel(options.verbose ? LogLevel::Info : LogLevel::Warning);
    StopRequest::Install();
    // A file-size limit would otherwise kill the process at the write that crosses it; ignored, that
    // write fails with EFBIG like a full disk, and the store and the log go on in memory.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every file the game creates (store, logs, settings) is the player's alone.
    ::umask(077);
    if (const auto problem = Paths::PrepareDataDir()) {
        std::fprintf(stderr, "quorvane: %s\n", problem->c_str());
        return 2;
    }
    // Before anything else touches the folder: a second copy must leave the first one's store alone.
    std::string lockProblem;
    const auto lock = DataDirLock::Acquire(Paths::DataDir(), lockProblem);
    if (!lock) {
        std::fprintf(stderr, "quorvane: %s\n", lockProblem.c_str());
        return 3;
    }
    if (!Log::OpenFile(Paths::DataDir() / "logs" / "quorvane.log", ReadFileLimits("LogFileMaxKilobytes", "LogFilesKept")))
        Log::Warning("Cannot write the log file in " + Paths::DataDir().string());
    // Without a key nothing can be read or written; the store is not even opened, so no file is made.
    const auto keyCheck = CORE::DataStore::CheckCipherKey();
    if (keyCheck == CORE::DataStore::KeyCheck::NoKey) {
        Log::Error("Quorvane: the setting PreferenceCipherKey is empty or missing (" +
                   (Paths::AssetsDir() / "settings.json").string() + " missing or unreadable, or the key set empty in " +
                   (Paths::DataDir() / "settings.json").string() + " or " +
                   Settings::EnvironmentName("PreferenceCipherKey") +
                   "); without it the player's store can be neither read nor written, so the game does not start "
                   "and opens no store.");
        return 4;
    }
    // A store written under another cipher key would read as a first launch, and writing to it would
    // mix two keys in one file: refuse to start and leave it as it is.
    if (keyCheck == CORE::DataStore::KeyCheck::Mismatch) {
        Log::Error("Quorvane: " + Preferences::Default().File().string() +
                   " was written under another preference cipher key (PreferenceCipherKey in the settings or the "
                   "environment); the game does not start and leaves it untouched. Start with the key it was "
                   "written under, or move the file away to begin afresh.");
        Preferences::ResetDefault();
        return 4;
    }

    // Only a window needs the desktop backend, and only then is it loaded: a headless run never maps SDL.
    const DesktopModule::Entry* desktop = nullptr;
    if (!options.headless) {
        std::string problem;
        desktop = DesktopModule::Load(problem);
        if (!desktop) {
            Log::Error("Quorvane: " + problem);
            Preferences::ResetDefault();
            return 2;
        }
        desktop->installBackends();
    }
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

    const int status = desktop ? RunWindowed(*desktop, options) : RunHeadless(options);
    // Objects go with their hooks now, while everything they use still exists.
    World::Reset();
    LocalRecordsServer::Stop();
    AudioDevice::Close();
    Preferences::ResetDefault();
    return status;
}
