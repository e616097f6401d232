/*
 * Copying goes through one process-wide function that can be swapped; while it is empty, Copy
 * returns NoWindow and leaves `error` untouched.
 */
#include "platform/services/Clipboard.h"

namespace Engine {
namespace {

Clipboard::Copier& Installed()
{
    static Clipboard::Copier copier;
    return copier;
}

} // namespace

void Clipboard::SetCopier(Copier copier) { Installed() = std::move(copier); }

Clipboard::Result Clipboard::Copy(const std::string& text, std::string& error)
{
    return Installed() ? Installed()(text, error) : Result::NoWindow;
}

} // namespace Engine
