#pragma once
// The description of a developer screen that a DebugPanel turns into rows: every row carries an
// Index, rows appear in ascending Index (several may share one), and each entry of Delimiters puts a
// blank spacer after the rows of that index. A list left empty counts as absent.
//
//   Panel panel{.Name = "Tuning"};
//   panel.EditIntValueRows.push_back({.Index = 0, .Name = "Lives:", .Getter = [&] { return lives; },
//                                     .Adder = [&](bool up) { lives += up ? 1 : -1; }});
//   panel.ButtonsRows.push_back({.Index = 1, .Buttons = {{"Reset", [&] { lives = 3; }}}});
//   panel.Delimiters = {0};

#include <string>
#include <vector>

#include "core/UI/DebugPanel/ButtonsRow.h"
#include "core/UI/DebugPanel/ChooseValueRow.h"
#include "core/UI/DebugPanel/EditStringValueRow.h"
#include "core/UI/DebugPanel/EditValueRow.h"

namespace CORE::UI::DebugPanel {

struct Panel {
    std::string Name{};
    std::vector<ButtonsRow> ButtonsRows{};
    std::vector<EditValueRow<int>> EditIntValueRows{};
    std::vector<EditValueRow<float>> EditFloatValueRows{};
    std::vector<EditStringValueRow> EditStringValueRows{};
    std::vector<ChooseValueRow> ChooseValueRows{};
    std::vector<int> Delimiters{};
};

} // namespace CORE::UI::DebugPanel
