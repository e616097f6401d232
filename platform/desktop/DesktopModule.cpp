// The game's side of the desktop module: finding and loading it. Linked into the game binary only,
// never into the module, and names no SDL.

#include "platform/desktop/DesktopModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/services/Paths.h"

namespace Engine::DesktopModule {

std::string ModulePath()
{
    const auto program = Paths::ProgramDir();
    if (program.empty())
        return FileName; // not Linux's /proc: the loader's own search
    const auto beside = program / FileName;
#ifdef QUORVANE_INSTALLED_MODULE_DIR
    // The installed game keeps its module in a private library folder; one beside the binary still wins.
    std::error_code error;
    const auto installed = (program / QUORVANE_INSTALLED_MODULE_DIR / FileName).lexically_normal();
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error))
        return installed.string();
#endif
    return beside.string();
}

const Entry* Load(std::string& problem)
{
    static const Entry* loaded = nullptr;
    if (loaded)
        return loaded;
    const std::string path = ModulePath();
    std::error_code error;
    if (path.find('/') != std::string::npos && !std::filesystem::exists(path, error)) {
        problem = "the desktop module " + path + " is missing, so no window can be opened; reinstall the game, "
                  "or run it with --headless";
        return nullptr;
    }
    // Every symbol is bound now: a module that does not fit this binary fails here, with the name of what
    // it lacks, rather than in the middle of a frame.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = ::dlerror();
        problem = "cannot load the desktop module " + path + " (" + (reason ? reason : "unknown reason") +
                  "), so no window can be opened; run the game with --headless";
        return nullptr;
    }
    using EntryFunction = const Entry* (*)();
    const auto entry = reinterpret_cast<EntryFunction>(::dlsym(module, EntryName));
    const Entry* table = entry ? entry() : nullptr;
    if (!table || table->version != Version || !table->installBackends || !table->runWindow) {
        problem = "the desktop module " + path + " belongs to another build of the game, so no window can be "
                  "opened; reinstall the game, or run it with --headless";
        ::dlclose(module);
        return nullptr;
    }
    // Stays loaded for the rest of the process: its code runs until the very end.
    loaded = table;
    return loaded;
}

} // namespace Engine::DesktopModule
