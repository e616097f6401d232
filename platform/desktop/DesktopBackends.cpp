/*
 * Registers callbacks that make the speaker output on demand and reach the system clipboard
 * through SDL, each clipboard callback checking for itself that SDL video is running, so
 * installing them needs no window.
 */
#include "platform/desktop/DesktopBackends.h"

#include <SDL.h>

#include "platform/audio/AudioDevice.h"
#include "platform/desktop/MixerAudioOutput.h"
#include "platform/services/Clipboard.h"

namespace Engine {

void InstallDesktopBackends()
{
    AudioDevice::SetSpeakers([] { return std::make_unique<MixerAudioOutput>(); });
    Clipboard::SetCopier([](const std::string& text, std::string& error) {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return Clipboard::Result::NoWindow;
        if (SDL_SetClipboardText(text.c_str()) != 0) {
            error = SDL_GetError();
            return Clipboard::Result::Failed;
        }
        return Clipboard::Result::Copied;
    });
    Clipboard::SetPaster([]() -> std::optional<std::string> {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText())
            return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (!text)
            return std::nullopt;
        // SDL allocated this text, so it is copied first and then released with SDL_free.
        std::string copy = text;
        SDL_free(text);
        return copy;
    });
}

} // namespace Engine
