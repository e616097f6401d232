// The module's side: its one exported function and what it hands the game.

#include <algorithm>
#include <optional>

#include "platform/desktop/DesktopBackends.h"
#include "platform/desktop/DesktopDriver.h"
#include "platform/desktop/DesktopModule.h"

namespace Engine::DesktopModule {
namespace {

int RunWindow(const WindowRequest* request)
{
    DesktopDriver::Options window;
    window.frames = request->frames;
    window.steady = request->steady;
    if (request->screenshot)
        window.screenshot = std::filesystem::path(request->screenshot);
    // Both sizes must be positive or the default pair stays: 600 x 0 opens at 540 x 960, while 200
    // x 900 is raised to 320 x 900.
    if (request->width > 0 && request->height > 0) {
        window.width = std::max(request->width, DesktopDriver::MinimumWidth);
        window.height = std::max(request->height, DesktopDriver::MinimumHeight);
    }
    DesktopDriver driver(window);
    if (!driver.Open())
        return NoWindow;
    return driver.Run() ? Ran : Failed;
}

constexpr Entry Table{.version = Version, .installBackends = &InstallDesktopBackends, .runWindow = &RunWindow};

} // namespace
} // namespace Engine::DesktopModule

// C linkage keeps the name unmangled, so the dlsym lookup of EntryName finds it. The table is
// static, so the pointer stays valid while the module is loaded.
extern "C" __attribute__((visibility("default"))) const Engine::DesktopModule::Entry* quorvane_desktop_entry()
{
    return &Engine::DesktopModule::Table;
}
