#pragma once
// A layout group that always fits its children into its rectangle: they become square cells of one
// size, laid out in centred rows, with as many rows as make the cells largest (never larger than the
// cell size asked for). A row of stars that grows past the width wraps to a second row, then shrinks.

#include "platform/base/Math.h"
#include "platform/ui/LayoutGroup.h"

namespace Engine {

class FittingGridLayoutGroup : public LayoutGroup {
public:
    FittingGridLayoutGroup() : LayoutGroup(false) {}

    float MaxCellSize() const { return maxCellSize; }
    void SetMaxCellSize(float value) { maxCellSize = value; }
    int MaxRows() const { return maxRows; }
    void SetMaxRows(int value) { maxRows = value < 1 ? 1 : value; }

    struct Grid {
        int rows = 0;
        int perRow = 0;
        float cell = 0;
    };
    // The rows and cell size for `count` children in a rectangle of `size`.
    Grid GridFor(int count, Vector2 size) const;

    void Arrange(int axis) override;

private:
    float maxCellSize = 100;
    int maxRows = 3;
};

} // namespace Engine
