#pragma once

#include <functional>
#include <string>

namespace CORE::UI::DebugPanel {

// A row that steps a number: its label, the value as Getter gives it, and "+" and "-" buttons that
// call Adder(true) and Adder(false). Limits and step sizes are the Adder's business.
template <class T> struct EditValueRow {
    int Index = 0;
    std::string Name{};
    std::function<T()> Getter{};
    std::function<void(bool)> Adder{};
};

} // namespace CORE::UI::DebugPanel
