#pragma once

#include <functional>
#include <string>

namespace CORE::UI::DebugPanel {

// A row that edits a text: its label, an input field that starts with Getter(), and a "Save" button
// that hands the field's text to Setter as typed. Parsing is the Setter's business.
struct EditStringValueRow {
    int Index = 0;
    std::string Name{};
    std::function<std::string()> Getter{};
    std::function<void(const std::string&)> Setter{};
};

} // namespace CORE::UI::DebugPanel
