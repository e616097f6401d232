#pragma once

#include <vector>

#include "core/UI/DebugPanel/PanelButton.h"

namespace CORE::UI::DebugPanel {

// A row of buttons, left to right in list order.
struct ButtonsRow {
    int Index = 0;
    std::vector<PanelButton> Buttons{};
};

} // namespace CORE::UI::DebugPanel
