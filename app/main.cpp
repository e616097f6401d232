#include <cstdio>

#include "platform/CommandLine.h"
#include "platform/HeadlessDriver.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

using namespace Engine;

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

    // The game's scenes and the desktop window are not built yet: run the engine on an empty scene.
    SceneManager::Register("Empty", [] {});
    SceneManager::LoadScene("Empty");
    Log::Info("Quorvane: the game is not built yet; running the headless engine on an empty scene.");
    Time::SetTargetFrameRate(60);
    HeadlessDriver driver(1.0f / 60.0f);
    const long frames = options.frames > 0 ? options.frames : 120;
    for (long frame = 0; frame < frames; ++frame)
        driver.Step();
    Log::Info("Quorvane: ran " + std::to_string(frames) + " frames of scene '" + SceneManager::ActiveSceneName() +
              "'.");
    return 0;
}
