#pragma once
// What the desktop gives the engine beside its window: the speakers (SDL2_mixer) as the audio device's
// Speakers output, and the system clipboard while a window is open. The game's main installs them
// before it opens the audio device; headless programs never do, and run without SDL.

namespace Engine {

void InstallDesktopBackends();

} // namespace Engine
