/*
 * Picks the row count that gives the largest square cells for the group's children, then places
 * them in centred rows. Arrange gathers the children, asks GridFor for rows, children per row and
 * cell size, and turns each child's index into a row and column.
 */
#include "platform/ui/FittingGridLayoutGroup.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace Engine {

// With no padding or spacing, 5 children in 300 by 200 and a largest cell of 100 give cells of 60,
// 100 and 66.7 for one, two and three rows, so two rows of up to 3 win.
FittingGridLayoutGroup::Grid FittingGridLayoutGroup::GridFor(int count, Vector2 size) const
{
    Grid best;
    if (count <= 0)
        return best;
    const Padding edges = GetPadding();
    const float width = std::max(size.x - edges.left - edges.right, 0.0f);
    const float height = std::max(size.y - edges.top - edges.bottom, 0.0f);
    for (int rows = 1; rows <= std::min(count, maxRows); ++rows) {
        const int perRow = (count + rows - 1) / rows;
        const float across = (width - Spacing() * static_cast<float>(perRow - 1)) / static_cast<float>(perRow);
        const float down = (height - Spacing() * static_cast<float>(rows - 1)) / static_cast<float>(rows);
        const float cell = std::max(std::min({maxCellSize, across, down}), 0.0f);
        // A tie keeps the fewer rows.
        if (cell > best.cell + 0.01f)
            best = {rows, perRow, cell};
    }
    // Reached when no cell exceeds 0.01; perRow must still be non-zero because Arrange divides by
    // it.
    if (best.rows == 0)
        best = {1, count, 0};
    return best;
}

// The axis is ignored: both layout passes place children fully, the second with the group's final
// height.
void FittingGridLayoutGroup::Arrange(int)
{
    const auto children = LayoutChildren();
    const RectTransform& self = RectOf(gameObject());
    const Vector2 size = self.Size();
    const Grid grid = GridFor(static_cast<int>(children.size()), size);
    if (children.empty())
        return;
    const Padding edges = GetPadding();
    const float innerWidth = size.x - edges.left - edges.right;
    const float innerHeight = size.y - edges.top - edges.bottom;
    const float blockHeight = grid.cell * static_cast<float>(grid.rows) + Spacing() * static_cast<float>(grid.rows - 1);
    const float top = edges.top + (innerHeight - blockHeight) / 2;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int row = static_cast<int>(i) / grid.perRow;
        const int column = static_cast<int>(i) % grid.perRow;
        // Five children at 3 per row leave 2 in the last row, which is centred by its own width.
        const int inRow = std::min(grid.perRow, static_cast<int>(children.size()) - row * grid.perRow);
        const float rowWidth = grid.cell * static_cast<float>(inRow) + Spacing() * static_cast<float>(inRow - 1);
        const float left = edges.left + (innerWidth - rowWidth) / 2 + (grid.cell + Spacing()) * static_cast<float>(column);
        const float down = top + (grid.cell + Spacing()) * static_cast<float>(row);
        RectTransform& child = *children[i];
        const Vector2 pivot = child.Pivot();
        // Children hang from the group's top-left corner, as the other groups place them.
        child.SetLayoutPlacement({0, 1}, {0, 1}, {grid.cell, grid.cell},
                                 {left + grid.cell * pivot.x, -down - grid.cell * (1 - pivot.y)});
    }
}

} // namespace Engine
