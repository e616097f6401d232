#pragma once
// The desktop backend is a module of its own, quorvane-desktop.so beside the game binary (or in the
// installed game's library folder), that the game loads only when it opens a window. SDL and the
// libraries behind it (X11, Wayland, the sound servers, the image and music decoders: some sixty
// shared objects) then stay out of every headless process, whose start-up they would otherwise
// dominate. The module brings no copy of the engine: it uses the one in the game binary, which exports
// its symbols for it.
//
//     std::string problem;
//     const DesktopModule::Entry* desktop = DesktopModule::Load(problem);
//     if (!desktop) { report problem; return 2; }
//     desktop->installBackends();
//     ...
//     const int status = desktop->runWindow(&request);

#include <string>

namespace Engine::DesktopModule {

// Raised whenever the table below changes, so a module left from another build is refused, not called.
inline constexpr int Version = 2;
inline constexpr const char* FileName = "quorvane-desktop.so";
// The module's one exported function: `const Entry* quorvane_desktop_entry(void)`.
inline constexpr const char* EntryName = "quorvane_desktop_entry";

struct WindowRequest {
    long frames = 0;                  // stop after this many frames; 0 runs until the window is closed
    const char* screenshot = nullptr; // the last frame is written here as a PNG; nullptr writes none
    int width = 0;                    // 0 keeps the default size; smaller sizes are raised to the minimum
    int height = 0;
    bool steady = false;              // every frame 1/60 s of game and real time, drawn without waiting
};

// What runWindow returns.
enum RunStatus : int {
    Ran = 0,      // the window was closed, or the frames ran
    Failed = 1,   // the screenshot asked for could not be written
    NoWindow = 2, // no window can be opened here (no display); logged
};

struct Entry {
    int version;
    // The speakers as the audio device's Speakers output and the clipboard while a window is open;
    // called before the audio device opens.
    void (*installBackends)();
    // Opens the window and runs the frames in it; one of RunStatus.
    int (*runWindow)(const WindowRequest* request);
};

// Where the module is looked for: beside the running binary (as /proc/self/exe names it), else in the
// installed game's library folder relative to it (/usr/games -> /usr/lib/quorvane).
std::string ModulePath();

// Loads the module (once; later calls return the same table). nullptr, with the reason in `problem`,
// when it is missing, cannot be loaded or was built for another version of this table.
const Entry* Load(std::string& problem);

} // namespace Engine::DesktopModule
