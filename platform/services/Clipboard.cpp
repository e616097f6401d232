/*
 * Forwards copy and paste to two replaceable callbacks, each held in a function-local static that
 * registers its own reset with ProcessState.
 */
#include "platform/services/Clipboard.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

Clipboard::Copier& Installed()
{
    static Clipboard::Copier copier;
    static const ProcessState::Registration registration{"Clipboard copier", [] { copier = nullptr; }};
    return copier;
}

Clipboard::Paster& InstalledPaster()
{
    static Clipboard::Paster paster;
    static const ProcessState::Registration registration{"Clipboard paster", [] { paster = nullptr; }};
    return paster;
}

} // namespace

void Clipboard::SetPaster(Paster paster) { InstalledPaster() = std::move(paster); }

// An empty std::function throws when called, so the slot is tested first; an empty slot gives
// nullopt.
std::optional<std::string> Clipboard::Paste() { return InstalledPaster() ? InstalledPaster()() : std::nullopt; }

void Clipboard::SetCopier(Copier copier) { Installed() = std::move(copier); }

Clipboard::Result Clipboard::Copy(const std::string& text, std::string& error)
{
    // With no copier installed, `error` is left untouched.
    return Installed() ? Installed()(text, error) : Result::NoWindow;
}

} // namespace Engine
