#pragma once

#include <functional>
#include <string>

namespace CORE::UI::DebugPanel {

// A row that cycles through choices: its label, the current choice as Getter gives it, and "<" and
// ">" buttons that call Chooser(-1) and Chooser(1). Wrapping or stopping at the ends is the Chooser's business.
struct ChooseValueRow {
    int Index = 0;
    std::string Name{};
    std::function<std::string()> Getter{};
    std::function<void(int)> Chooser{};
};

} // namespace CORE::UI::DebugPanel
