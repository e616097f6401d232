#pragma once
// The system clipboard, where the desktop backend provides one: it installs a copier while its window
// is open. Without a window (headless runs, tests, tools) there is nowhere to copy to.

#include <functional>
#include <optional>
#include <string>

namespace Engine {

class Clipboard {
public:
    enum class Result { NoWindow, Copied, Failed };
    // Copies the text; on Failed the reason is in `error`.
    using Copier = std::function<Result(const std::string& text, std::string& error)>;

    Clipboard() = delete;

    static void SetCopier(Copier copier);
    static Result Copy(const std::string& text, std::string& error);

    // The clipboard's text, where there is a clipboard; nothing without a window.
    using Paster = std::function<std::optional<std::string>()>;
    static void SetPaster(Paster paster);
    static std::optional<std::string> Paste();
};

} // namespace Engine
