#pragma once

#include <functional>
#include <string>

namespace CORE::UI::DebugPanel {

// One button of a ButtonsRow: its caption and what a click does (nothing when Action is empty).
struct PanelButton {
    std::string Name{};
    std::function<void()> Action{};
};

} // namespace CORE::UI::DebugPanel
